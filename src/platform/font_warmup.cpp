#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace ksr {

void WarmFontsInBackground() {
    // Fontconfig's initialisation is thread-safe: whichever of two callers comes second uses
    // the configuration the first one loaded.
    std::thread([] { FcInit(); }).detach();
}

}  // namespace ksr
