// Modules named as the engine's that are not it: one of another interface version, and (built
// with KSR_NO_ENTRY) a shared object without the entry point.
#include "media/module_table.h"

#ifdef KSR_NO_ENTRY
extern "C" __attribute__((visibility("default"))) int ksr_media_module_v0() { return 0; }
#else
namespace {
void Nothing() {}
bool Never() { return false; }
constexpr KsrMediaModule kOther{ksr::kMediaModuleVersion + 1, Nothing, Never, nullptr, nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const KsrMediaModule* ksr_media_module_v1() { return &kOther; }
#endif
