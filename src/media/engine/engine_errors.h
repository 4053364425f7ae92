#pragma once
// What a failed open says in the box: the engine's error in the interface's language.
#include <gst/gst.h>

#include <QString>

namespace ksr {

// An element's own text stays as it is; the engine's stock text for the error's code (which
// follows the system's locale, not the interface) becomes ours, in the interface's language.
QString EngineErrorText(const GError* error);

}  // namespace ksr
