#include "tags/tag_worker.h"

#include <QMetaObject>
#include <algorithm>

#include "tags/tag_reading.h"

namespace ksr {
namespace {
// The cache keeps what was used in the last half year, and no more than this many pictures.
constexpr int kCoverMaxAgeDays = 180;
constexpr int kCoverMaxFiles = 2000;
}  // namespace

TagWorker::TagWorker(QString coverFolder, QObject* parent) : QObject(parent) {
    qRegisterMetaType<std::shared_ptr<const TrackTags>>();
    thread_ = std::thread([this, coverFolder] { Run(coverFolder); });
}

TagWorker::~TagWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void TagWorker::Request(const QByteArray& path, bool urgent) {
    {
        std::lock_guard lock(mutex_);
        if (queued_.count(path)) {
            // Waiting (or being read right now, which is as soon as it can be).
            const auto waiting = std::find(queue_.begin(), queue_.end(), path);
            if (!urgent || waiting == queue_.end()) return;
            queue_.erase(waiting);
        }
        queued_.insert(path);
        if (urgent)
            queue_.push_front(path);
        else
            queue_.push_back(path);
    }
    wake_.notify_one();
}

int TagWorker::Waiting() const {
    std::lock_guard lock(mutex_);
    return int(queue_.size());
}

void TagWorker::Run(QString coverFolder) {
    TagReader reader(std::move(coverFolder), &stopping_);
    reader.Covers().Clean(kCoverMaxAgeDays, kCoverMaxFiles);
    for (;;) {
        QByteArray path;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            path = queue_.front();
            queue_.pop_front();
        }
        auto tags = std::make_shared<const TrackTags>(reader.Read(path));
        {
            std::lock_guard lock(mutex_);
            queued_.erase(path);
        }
        // Queued to this object's thread; dropped with the object if it is gone by then.
        QMetaObject::invokeMethod(this, [this, path, tags] { emit Read(path, tags); }, Qt::QueuedConnection);
    }
}

}  // namespace ksr
