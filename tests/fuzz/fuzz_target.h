#pragma once
// What every fuzz target shares: its seeds, a check that stops the run on a broken promise, and
// a scratch folder of its own.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ksr::fuzz {

// The inputs a target starts from; each target defines it. Run with KSR_FUZZ_SEEDS_OUT=<folder>,
// a target writes them there and exits.
std::vector<QByteArray> Seeds();

// A promise the reader broke: printed, then abort() so that libFuzzer keeps the input.
[[noreturn]] void Broken(const char* check, const char* file, int line);

// A folder of this process, removed at exit; files written in it by name.
QString ScratchPath(const QString& name);
QString WriteScratch(const QString& name, const QByteArray& data);

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Bytes of a file the tests' media makers wrote (real encoders), for seeds.
QByteArray ReadFileBytes(const std::string& path);

}  // namespace ksr::fuzz

#define KSR_FUZZ_CHECK(cond)                                                 \
    do {                                                                     \
        if (!(cond)) ::ksr::fuzz::Broken(#cond, __FILE__, __LINE__);         \
    } while (0)
