#include "media/engine/pipeline_news.h"

#include <gst/pbutils/pbutils.h>

#include <cstdio>

#include "media/engine/engine_errors.h"
#include "media/engine/local_only.h"
#include "media/engine/pipeline_guard.h"

namespace ksr {

namespace {

// One line for whoever reads the program's stderr; never the "ksr3.1: " of a report.
void Diagnose(const char* what, GstMessage* message, const GError* error, const gchar* debug) {
    const gchar* source = GST_MESSAGE_SRC_NAME(message);
    QByteArray line = QByteArray("media engine ") + what + " from " + (source ? source : "?") + ": " +
                      (error ? error->message : "");
    if (debug) line += QByteArray(" (") + debug + ")";
    line.replace('\n', ' ');
    std::fprintf(stderr, "%s\n", line.constData());
}

void Read(GstMessage* message, PipelineNews& news, Pipeline::Guard& guard) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS: news.ended = true; break;
        case GST_MESSAGE_ERROR:
            gst_message_parse_error(message, &error, &debug);
            Diagnose("error", message, error, debug);
            if (!news.failed && error) news.error = EngineErrorText(error);
            news.failed = true;
            break;
        case GST_MESSAGE_WARNING:
            gst_message_parse_warning(message, &error, &debug);
            // The volume is our own gain element, so playbin's lack of one is no news.
            if (!(GST_IS_BIN(GST_MESSAGE_SRC(message)) && error &&
                  g_error_matches(error, GST_STREAM_ERROR, GST_STREAM_ERROR_NOT_IMPLEMENTED) &&
                  g_str_has_prefix(GST_MESSAGE_SRC_NAME(message), "playsink")))
                Diagnose("warning", message, error, debug);
            break;
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message)) {
                // A type only a network reader takes is a refusal of ours, not a missing decoder.
                const GstStructure* details = gst_message_get_structure(message);
                const GstCaps* caps = details && gst_structure_has_field_typed(details, "detail", GST_TYPE_CAPS)
                                          ? gst_value_get_caps(gst_structure_get_value(details, "detail"))
                                          : nullptr;
                if (const QString text = TakenOutFor(caps); !text.isEmpty()) {
                    std::fprintf(stderr, "media engine: %s\n", text.toUtf8().constData());
                    std::lock_guard lock(guard.mutex);
                    if (guard.refusal.isEmpty()) guard.refusal = text;
                } else {
                    gchar* what = gst_missing_plugin_message_get_description(message);
                    std::fprintf(stderr, "media engine: no decoder installed for %s\n", what ? what : "?");
                    g_free(what);
                }
            }
            break;
        default: break;
    }
    g_clear_error(&error);
    g_free(debug);
    gst_message_unref(message);
}

}  // namespace

GstBusSyncReply KeepOnlyWhatWeRead(GstBus*, GstMessage* message, gpointer) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_WARNING:
        case GST_MESSAGE_DURATION_CHANGED:
            return GST_BUS_PASS;
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message)) return GST_BUS_PASS;
            break;
        default:
            break;
    }
    // A dropped message is ours to release; each one holds its source, and through it the
    // whole pipeline with its bus and sound-server connection.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

PipelineNews Pipeline::TakeNews(std::chrono::milliseconds untilError) {
    PipelineNews news;
    GstBus* bus = gst_element_get_bus(playbin_);
    while (GstMessage* message = gst_bus_pop(bus)) Read(message, news, *guard_);
    // The wait also ends at a change of the duration, which is what a length read waits for.
    if (!news.failed && untilError.count() > 0) {
        if (GstMessage* message = gst_bus_timed_pop_filtered(bus, GstClockTime(untilError.count()) * GST_MSECOND,
                                                             GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_DURATION_CHANGED)))
            Read(message, news, *guard_);
    }
    gst_object_unref(bus);
    return news;
}

}  // namespace ksr
