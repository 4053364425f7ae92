#include "media/engine/pipeline_guard.h"

#include <gst/base/gstbaseparse.h>
#include <gst/gst.h>

#include <QFileInfo>

#include <cstring>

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

using TableShare = std::shared_ptr<const Mp3SeekTable>;

// The parser's first read, in its streaming thread: the one thread that otherwise adds to its
// index, which it made on its way to PAUSED. The table's offsets count as the parser's only if
// the first frame's header stands where the table says; otherwise the parser walks as it would.
GstPadProbeReturn FeedSeekTable(GstPad* pad, GstPadProbeInfo* info, void* data) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer) return GST_PAD_PROBE_OK;
    const Mp3SeekTable& table = **static_cast<TableShare*>(data);
    const uint64_t at = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_PULL) ? GST_PAD_PROBE_INFO_OFFSET(info)
                                                                                 : GST_BUFFER_OFFSET(buffer);
    const uint64_t first = table.points.front().offset;
    bool alike = false;
    GstMapInfo map;
    if (at == 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        alike = map.size >= first + 4 && std::memcmp(map.data + first, table.firstHeader, 4) == 0;
        gst_buffer_unmap(buffer, &map);
    }
    GstElement* parser = alike ? gst_pad_get_parent_element(pad) : nullptr;
    if (parser && GST_IS_BASE_PARSE(parser)) {
        for (const Mp3SeekTable::Point& point : table.points)
            gst_base_parse_add_index_entry(GST_BASE_PARSE(parser), point.offset, GstClockTime(point.ns), TRUE, TRUE);
    }
    if (parser) gst_object_unref(parser);
    return GST_PAD_PROBE_REMOVE;
}

void GiveSeekTable(GstElement* parser, const TableShare& table) {
    GstPad* pad = gst_element_get_static_pad(parser, "sink");
    if (!pad) return;
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_PUSH | GST_PAD_PROBE_TYPE_PULL),
                      &FeedSeekTable, new TableShare(table), [](gpointer d) { delete static_cast<TableShare*>(d); });
    gst_object_unref(pad);
}

}  // namespace

// Runs in whichever thread adds the element, before it changes state.
void OnElementSetup(GstElement*, GstElement* element, void* data) {
    auto* guard = static_cast<std::shared_ptr<Pipeline::Guard>*>(data)->get();
    QByteArray file;
    TableShare table;
    {
        std::lock_guard lock(guard->mutex);
        file = guard->file;
        // The element that follows in a gapless run is another file's.
        if (guard->seekTable && file == guard->tableFile) table = guard->seekTable;
    }
    const QString why = ForeignReader(element, file);
    if (why.isEmpty()) {
        GstElementFactory* factory = gst_element_get_factory(element);
        const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
        if (g_strcmp0(name, "fluiddec") == 0) {
            if (const char* font = SoundFont()) g_object_set(element, "soundfont", font, nullptr);
        } else if (g_strcmp0(name, "mpegaudioparse") == 0 && table && !table->points.empty()) {
            GiveSeekTable(element, table);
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
