#include "media/engine/engine_start.h"

#include <gst/gst.h>

#include "platform/start_once.h"

namespace ksr {

namespace {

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
    // GStreamer's faad wrapper gives 7.1 AAC channel positions that are not valid, and the file
    // will not open; libav's decoder, the one a bare playbin takes, maps every layout. Where the
    // audio chain converts itself, playbin would take faad first whatever its rank: it goes.
    if (GstPluginFeature* faad = gst_registry_lookup_feature(gst_registry_get(), "faad")) {
        gst_plugin_feature_set_rank(faad, GST_RANK_NONE);
        gst_object_unref(faad);
    }
}

// Never destroyed: a start on its worker may still run while the program ends.
StartOnce& Start() {
    static StartOnce* const start = new StartOnce(StartEngine);
    return *start;
}

}  // namespace

void StartEngineInBackground() { Start().InBackground(); }
void EnsureEngine() { Start().Ensure(); }
bool EngineReady() { return Start().Done(); }
void FinishEngineStart() { Start().Finish(); }

}  // namespace ksr
