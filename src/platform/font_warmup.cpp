#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include "platform/startup_trace.h"

namespace ksr {

// Fontconfig's initialisation is thread-safe: whichever caller comes second uses the
// configuration the first one loaded.
FontWarmup::FontWarmup()
    : worker_([] {
          FcInit();
          TraceStartup("font configuration read");
      }) {}

FontWarmup::~FontWarmup() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace ksr
