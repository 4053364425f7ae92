#pragma once
// Reads tags on a thread of its own, in the order asked (an urgent path goes first), and hands
// each result to the thread that owns this object. Nothing read here can hold the GUI thread.
#include <QByteArray>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "tags/track_tags.h"

namespace ksr {

class TagWorker : public QObject {
    Q_OBJECT
public:
    // coverFolder empty: the user's cache folder.
    explicit TagWorker(QString coverFolder = {}, QObject* parent = nullptr);
    ~TagWorker() override;  // waits for the file being read, never for the queue

    // A path already waiting is not queued twice; an urgent one moves to the front.
    void Request(const QByteArray& path, bool urgent = false);
    int Waiting() const;

signals:
    void Read(const QByteArray& path, std::shared_ptr<const TrackTags> tags);

private:
    void Run(QString coverFolder);

    mutable std::mutex mutex_;  // guards the three below
    std::condition_variable wake_;
    std::deque<QByteArray> queue_;
    std::unordered_set<QByteArray> queued_;
    std::atomic<bool> stopping_{false};  // also read by the reader, between its reads
    std::thread thread_;  // started in the constructor, joined in the destructor
};

}  // namespace ksr
