/*
 * Finds the engine's shared module, loads it, checks its interface version and starts its engine.
 * The public start, wait and readiness calls all go through one StartOnce, which is given Load as
 * its work. The table is published only after start_engine has returned, so whoever gets a table
 * from Engine has a started engine. A failed load prints one line and leaves the table null.
 */
#include "media/loader/media_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "media/module_table.h"
#include "platform/startup_trace.h"

#ifndef KSR_MEDIA_MODULE_INSTALL_DIR
#error "KSR_MEDIA_MODULE_INSTALL_DIR: the module's install folder relative to the executable's"
#endif

namespace ksr {

namespace {

// The folder of the running program, from the kernel: not argv[0], the environment or the
// current directory, none of which may say where the program's own files are.
std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length has to come from its result.
    const std::string exe(path, size_t(n));
    const size_t slash = exe.rfind('/');
    // "/opt/app/player" gives "/opt/app"; a program directly under the root keeps the slash and
    // gives "/", not an empty string.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// start_ is declared last, so every member Load touches exists before it.
MediaModule::MediaModule(std::vector<std::string> folders)
    : folders_(std::move(folders)), start_([this] { Load(); }) {}

MediaModule::~MediaModule() { FinishEngineStart(); }

MediaModule& MediaModule::ForThisProgram() {
    static MediaModule* const module = new MediaModule(FoldersBeside(ExecutableFolder()));
    return *module;
}

std::vector<std::string> MediaModule::FoldersBeside(const std::string& executableFolder) {
    // A folder we cannot name yields nothing rather than a path relative to the current one.
    if (executableFolder.empty() || executableFolder[0] != '/') return {};
    // The folder comes from the kernel with no links in it, so ".." can be taken away by name.
    const std::string installed =
        (std::filesystem::path(executableFolder) / KSR_MEDIA_MODULE_INSTALL_DIR).lexically_normal().string();
    // Were the install folder "../lib/x", "/opt/bin" would give "/opt/bin" and "/opt/lib/x". The
    // executable's own folder comes first and wins when both hold a module.
    return {executableFolder, installed};
}

void MediaModule::Load() {
    std::string file;
    // When no folder has the file, the last path tried stays in `file` and still goes to dlopen,
    // so the error line names a real place. Only an empty folder list leaves it empty.
    for (const std::string& folder : folders_) {
        file = folder + "/" + kMediaModuleFile;
        if (IsFile(file)) break;
    }
    {
        // Set before the load, so File can also name a module that fails to load.
        std::lock_guard lock(gate_);
        file_ = file;
    }
    std::string error;
    const KsrMediaModule* table = nullptr;
    if (file.empty()) {
        error = "no folder to look in";
    } else if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        TraceStartup("engine module loaded");
        ::dlerror();
        // The dlerror call just before clears older errors, so the text read after a null result
        // belongs to this lookup.
        auto entry = reinterpret_cast<KsrMediaModuleEntry>(::dlsym(handle, kMediaModuleEntry));
        if (!entry) {
            const char* why = ::dlerror();
            error = why ? why : "no entry point";
        } else if (table = entry(); !table || table->version != kMediaModuleVersion) {
            // A null table is reported as version 0. Resetting the pointer sends a mismatched
            // module down the same path as a missing entry point: closed, then reported.
            error = "it is of interface version " + std::to_string(table ? table->version : 0) +
                    ", this program needs " + std::to_string(kMediaModuleVersion);
            table = nullptr;
        }
        // Only a refused module is closed. An accepted one stays mapped, since its functions are
        // called through the table from now on.
        if (!table) ::dlclose(handle);
    } else {
        const char* why = ::dlerror();
        error = why ? why : "dlopen failed";
    }
    if (table) {
        // Must come before the store: other threads take a non-null table to mean that the engine
        // is running.
        table->start_engine();
        TraceStartup("engine started");
        table_.store(table);
    } else {
        std::fprintf(stderr, "media engine: cannot load %s: %s\n", file.empty() ? kMediaModuleFile : file.c_str(),
                     error.c_str());
        std::fflush(stderr);
    }
}

void MediaModule::StartEngineInBackground() { start_.InBackground(); }
void MediaModule::EnsureEngine() { start_.Ensure(); }
bool MediaModule::EngineReady() const { return start_.Done(); }
void MediaModule::FinishEngineStart() { start_.Finish(); }

const KsrMediaModule* MediaModule::Engine() const { return table_.load(); }

std::string MediaModule::File() const {
    std::lock_guard lock(gate_);
    return file_;
}

}  // namespace ksr
