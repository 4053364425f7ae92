#pragma once
#include <thread>

namespace ksr {

// Reading the font configuration (dozens of XML files and the font caches) is the costliest part
// of the first text a window lays out, and it needs nothing of the toolkit: a worker thread does
// it while the toolkit connects to the display, and the toolkit's own font database then finds it
// done. Made before any Qt object; its end waits for the worker.
class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

private:
    std::thread worker_;
};

}  // namespace ksr
