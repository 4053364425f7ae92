/*
 * Confines the engine to the one local file it was given, in two stages. KeepEngineLocal walks the
 * registry and drops foreign factories to rank none, which automatic plugging passes over but
 * creation by name does not. ForeignReader therefore judges the element it is handed by its class
 * text and, for a file source, by its location. The factories set aside are kept in a process-wide
 * list without a lock, which TakenOutFor searches, so it must be filled before another thread
 * reads it.
 */
#include "media/engine/local_only.h"

#include <gst/gst.h>
#include <sys/stat.h>

namespace ksr {

// stat follows symbolic links, so a link to a named pipe counts as the pipe. When stat fails for
// whatever reason, not just a missing file, the answer is empty too.
QString NotARegularFile(const QByteArray& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(info.st_mode)) return QStringLiteral("a named pipe");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return QStringLiteral("a device");
    if (S_ISSOCK(info.st_mode)) return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

namespace {

QString ForeignKind(GstElementFactory* factory) {
    const char* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    const QByteArray kind(klass ? klass : "");
    if (kind.contains("Network")) return QStringLiteral("reads from a network");
    // Adaptive demuxers download what their manifest names, some through no element at all.
    if (kind.contains("Adaptive")) return QStringLiteral("fetches what a manifest names");
    return {};
}

// filesrc, and pushfilesrc, the bin that pushes from a filesrc of its own (checked in its turn).
bool LocalFileSource(const char* name) {
    return g_strcmp0(name, "filesrc") == 0 || g_strcmp0(name, "pushfilesrc") == 0;
}

// A sink template of ANY says nothing of which type the element is for.
bool TakesAnything(GstElementFactory* factory) {
    for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t; t = t->next) {
        auto* pad = static_cast<GstStaticPadTemplate*>(t->data);
        if (pad->direction != GST_PAD_SINK) continue;
        GstCaps* caps = gst_static_caps_get(&pad->static_caps);
        const bool any = gst_caps_is_any(caps);
        gst_caps_unref(caps);
        if (any) return true;
    }
    return false;
}

// The demuxers taken out of the engine's choice, kept for telling their types apart later.
GList*& TakenOut() {
    static GList* factories = nullptr;
    return factories;
}

}  // namespace

void KeepEngineLocal() {
    // Rank none as the minimum lists every factory, including those that automatic plugging
    // already ignores.
    GList* factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_ANY, GST_RANK_NONE);
    for (GList* item = factories; item; item = item->next) {
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        const bool source = gst_element_factory_list_is_type(factory, GST_ELEMENT_FACTORY_TYPE_SRC) &&
                            !LocalFileSource(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
        if (!source && ForeignKind(factory).isEmpty()) continue;
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
        // A factory whose sink takes ANY would match whatever caps TakenOutFor is asked about and
        // be blamed for unrelated types, so it is demoted but not remembered. The added reference
        // keeps a remembered one alive after the listing is freed.
        if (gst_element_factory_list_is_type(factory, GST_ELEMENT_FACTORY_TYPE_DECODABLE) && !TakesAnything(factory))
            TakenOut() = g_list_prepend(TakenOut(), gst_object_ref(factory));
    }
    gst_plugin_feature_list_free(factories);
}

QString TakenOutFor(const GstCaps* caps) {
    if (!caps) return {};
    for (GList* item = TakenOut(); item; item = item->next) {
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        if (gst_element_factory_can_sink_any_caps(factory, caps))
            return QStringLiteral("%1 refused: it %2")
                .arg(QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))), ForeignKind(factory));
    }
    return {};
}

QString ForeignReader(GstElement* element, const QByteArray& file) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (const QString why = ForeignKind(factory); !why.isEmpty()) return why;
    const char* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    const QByteArray kind(klass ? klass : "");

    // GstBin raises the source flag on itself when a source is added to it, so for a bin only the
    // class text counts.
    const bool source = !GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SOURCE);
    if (!source && !kind.contains("Source")) return {};
    const char* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
    if (!LocalFileSource(name)) return QStringLiteral("reads from a device or another source");
    if (GST_IS_BIN(element)) return {};
    gchar* location = nullptr;
    g_object_get(element, "location", &location, nullptr);
    // The paths are compared byte for byte: /a/../b.mp3 does not equal /b.mp3, so file must be
    // spelled just as the source holds it. An unset location counts as different.
    const bool same = location && file == location;
    g_free(location);
    if (!same) return QStringLiteral("reads another file than the one opened");
    // The file may have been swapped since Open looked at it.
    const QString notRegular = NotARegularFile(file);
    return notRegular.isEmpty() ? QString() : QStringLiteral("reads ") + notRegular;
}

}  // namespace ksr
