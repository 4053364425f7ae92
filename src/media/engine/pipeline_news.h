#pragma once
#include <gst/gst.h>

namespace ksr {

// The bus's sync handler: only the messages TakeNews reads are kept.
GstBusSyncReply KeepOnlyWhatWeRead(GstBus*, GstMessage* message, gpointer);

}  // namespace ksr
