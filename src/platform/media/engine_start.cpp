#include "platform/media/engine_start.h"

#include <gst/gst.h>

#include <future>
#include <mutex>
#include <thread>

namespace ksr {

namespace {

std::mutex gate;
std::shared_future<void> started;

void StartEngine() {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    // Reading the registry is the costly part; the first lookup does it here, not at first use.
    if (GstElementFactory* factory = gst_element_factory_find("playbin")) gst_object_unref(factory);
    // Of the mp3 decoders of equal rank the engine would take libav's, which loads the whole of
    // libav and its codecs (tens of megabytes) for one sound file; mpg123 is a small library.
    if (GstPluginFeature* mpg123 = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec")) {
        gst_plugin_feature_set_rank(mpg123, GST_RANK_PRIMARY);
        gst_object_unref(mpg123);
    }
}

}  // namespace

void StartEngineInBackground() {
    std::lock_guard lock(gate);
    if (started.valid()) return;
    std::packaged_task<void()> task(StartEngine);
    started = task.get_future().share();
    std::thread(std::move(task)).detach();
}

bool EngineReady() {
    std::lock_guard lock(gate);
    return started.valid() && started.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void FinishEngineStart() {
    std::shared_future<void> wait;
    {
        std::lock_guard lock(gate);
        wait = started;
    }
    if (wait.valid()) wait.wait();
}

void EnsureEngine() {
    std::shared_future<void> wait;
    {
        std::lock_guard lock(gate);
        if (!started.valid()) {
            std::promise<void> done;
            started = done.get_future().share();
            StartEngine();
            done.set_value();
            return;
        }
        wait = started;
    }
    wait.wait();
}

}  // namespace ksr
