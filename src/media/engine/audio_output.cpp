#include "media/engine/audio_output.h"

#include <gst/gst.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace ksr {

namespace {

// pulsesink runs one client loop for all its sinks and frees it when the last one closes, while
// playbin may still be asking that sink for its caps from a decoder's thread; the query then
// locks the freed loop and the process aborts. A sink of the engine's own, opened once and never
// closed, holds the loop, so no pipeline's sink is ever the last. It has a client name of its
// own: the pipelines' connection still goes with their last sink, so a restarted server is found.
void HoldSoundServerLoop() {
    static std::mutex mutex;
    static GstElement* holder = nullptr;
    std::lock_guard lock(mutex);
    if (holder) return;
    GstElement* sink = gst_element_factory_make("pulsesink", nullptr);
    if (!sink) return;
    gchar* name = nullptr;
    g_object_get(sink, "client-name", &name, nullptr);
    const std::string own = std::string(name ? name : "") + " (idle)";
    g_free(name);
    g_object_set(sink, "client-name", own.c_str(), nullptr);
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
        holder = GST_ELEMENT(gst_object_ref_sink(sink));
        return;
    }
    // Tried again with the next sink that reaches the server.
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
}

// Where the sound goes, in the order tried: PulseAudio (or PipeWire's server for it), PipeWire's
// own, then the sound card through ALSA. A server busy with another client may refuse one
// connection, so PulseAudio gets a second try.
struct Output {
    const char* factory;
    int tries;
};
constexpr Output kOutputs[] = {{"pulsesink", 2}, {"pipewiresink", 1}, {"alsasink", 1}};

// The sink opened (READY: connected, or the device open), or null with why it was not in *why.
GstElement* Open(const char* factory, std::string* why) {
    GstElement* sink = gst_element_factory_make(factory, nullptr);
    if (!sink) return nullptr;
    // The depth playbin itself asks for. The first sound does not depend on it (the prerolled
    // data waits in the corked stream and is heard at once on uncorking), nor does a seek's
    // (a flush empties it); a shallower buffer only wakes the player and the server more often.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "buffer-time"))
        g_object_set(sink, "buffer-time", gint64(200000), "latency-time", gint64(10000), nullptr);
    // A bus of its own until it joins the pipeline, to hear why it did not open.
    GstBus* bus = gst_bus_new();
    gst_element_set_bus(sink, bus);
    const bool ready = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        *why = std::string(factory) + ": " + (error ? error->message : "refused");
        g_clear_error(&error);
        gst_message_unref(message);
    } else if (!ready) {
        *why = std::string(factory) + ": refused";
    }
    gst_element_set_bus(sink, nullptr);
    gst_object_unref(bus);
    if (ready) return sink;
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return nullptr;
}

}  // namespace

GstElement* MakeAudioSink(bool* real) {
    std::string why;
    for (const Output& output : kOutputs) {
        std::string last;
        for (int attempt = 0; attempt < output.tries; ++attempt) {
            if (GstElement* sink = Open(output.factory, &last)) {
                if (output.factory == kOutputs[0].factory) HoldSoundServerLoop();
                *real = true;
                return sink;
            }
        }
        if (!last.empty()) why += (why.empty() ? "" : "; ") + last;
    }
    std::fprintf(stderr, "media engine: no sound server answered%s%s%s; this track plays without sound\n",
                 why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
    *real = false;
    GstElement* fake = gst_element_factory_make("fakesink", nullptr);
    g_object_set(fake, "sync", TRUE, nullptr);
    return fake;
}

}  // namespace ksr
