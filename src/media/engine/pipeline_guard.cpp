#include "media/engine/pipeline_guard.h"

#include <gst/gst.h>

#include <QFileInfo>

#include "media/engine/local_only.h"

namespace ksr {

namespace {

const char* SoundFont() {
    static const char* chosen = [] {
        static const char* const candidates[] = {
            "/usr/share/sounds/sf2/FluidR3_GM.sf2",
            "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/default-GM.sf2",
        };
        for (const char* path : candidates)
            if (QFileInfo::exists(QString::fromLatin1(path))) return path;
        return static_cast<const char*>(nullptr);
    }();
    return chosen;
}

}  // namespace

// Runs in whichever thread adds the element, before it changes state.
void OnElementSetup(GstElement*, GstElement* element, void* data) {
    auto* guard = static_cast<std::shared_ptr<Pipeline::Guard>*>(data)->get();
    QByteArray file;
    {
        std::lock_guard lock(guard->mutex);
        file = guard->file;
    }
    const QString why = ForeignReader(element, file);
    if (why.isEmpty()) {
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && guard->next) guard->next->NoteDecoder(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
        if (factory && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fluiddec") == 0) {
            if (const char* font = SoundFont()) g_object_set(element, "soundfont", font, nullptr);
        }
        return;
    }
    // Locked, it never leaves NULL, so it opens nothing; the error fails the preroll.
    gst_element_set_locked_state(element, TRUE);
    const QString text = QStringLiteral("%1 refused: it %2").arg(QString::fromUtf8(GST_ELEMENT_NAME(element)), why);
    {
        std::lock_guard lock(guard->mutex);
        if (guard->refusal.isEmpty()) guard->refusal = text;
    }
    GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED,
                                        text.toUtf8().constData());
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
    g_error_free(error);
}

// Just before the end: the element that follows, if the player named one, so the sound runs on.
void OnAboutToFinish(GstElement* playbin, void* data) {
    auto* guard = static_cast<std::shared_ptr<Pipeline::Guard>*>(data)->get();
    if (!guard->next) return;
    const std::optional<GaplessQueue::Element> next = guard->next->TakeForEngine(playbin);
    if (!next) return;
    {
        std::lock_guard lock(guard->mutex);
        guard->file = next->file;
    }
    g_object_set(playbin, "uri", next->uri.constData(), nullptr);
}

QString Pipeline::Refusal() const {
    std::lock_guard lock(guard_->mutex);
    return guard_->refusal;
}

}  // namespace ksr
