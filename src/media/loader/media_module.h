#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/start_once.h"

struct KsrMediaModule;

namespace ksr {

// The media engine lives in a module of its own (ksr_media.so), so that the program maps none of
// GStreamer's libraries at launch. Loading it starts the engine: both happen on a worker thread
// once the window is seen, or on the first thread that needs the engine before that. A module
// that is missing or will not load leaves the engine failed to start, with one line on stderr.
class MediaModule {
public:
    // The module is the first ksr_media.so found in these folders, in order.
    explicit MediaModule(std::vector<std::string> folders);
    // Waits for a load under way.
    ~MediaModule();
    MediaModule(const MediaModule&) = delete;
    MediaModule& operator=(const MediaModule&) = delete;

    // The program's own: beside the executable (a build tree), else where the install puts it
    // relative to the executable. Never destroyed, so a load may still run at exit.
    static MediaModule& ForThisProgram();
    // Where the program looks, given the folder of its executable.
    static std::vector<std::string> FoldersBeside(const std::string& executableFolder);

    // As the engine's own start (media/engine/engine_start.h), with the load in front.
    void StartEngineInBackground();
    void EnsureEngine();
    // Whether loading and starting are over, either way; never waits.
    bool EngineReady() const;
    void FinishEngineStart();

    // The module's table once it is loaded and its engine started; null before, or for good
    // when it could not be loaded.
    const KsrMediaModule* Engine() const;
    // The file loaded or tried last (empty before the load).
    std::string File() const;

private:
    void Load();

    const std::vector<std::string> folders_;
    mutable std::mutex gate_;  // guards file_
    std::string file_;
    std::atomic<const KsrMediaModule*> table_{nullptr};
    StartOnce start_;
};

}  // namespace ksr
