#pragma once

namespace ksr {

// Loading the font configuration and its caches is the costliest part of the first text a
// window lays out; a worker thread does it while the toolkit starts, and the toolkit then finds
// it done. Safe to call before any Qt object exists.
void WarmFontsInBackground();

}  // namespace ksr
