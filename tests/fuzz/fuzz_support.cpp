/*
 * Sets up the process before libFuzzer feeds it inputs and gives the targets file helpers around
 * one scratch folder. libFuzzer calls LLVMFuzzerInitialize once, ahead of the first input. With
 * KSR_FUZZ_SEEDS_OUT set, that call writes the target's Seeds() to the named folder and exits, so
 * no fuzzing takes place.
 */
#include "fuzz/fuzz_target.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace ksr::fuzz {

namespace {

QTemporaryDir& Scratch() {
    // Created on first use; a normal exit removes the folder, while abort() skips the destructor
    // and leaves it.
    static QTemporaryDir dir;
    return dir;
}

void WriteSeeds(const QString& folder) {
    QDir().mkpath(folder);
    int n = 0;
    for (const QByteArray& seed : Seeds()) {
        // Pads the number to three digits: seed-000, seed-001.
        QFile f(QDir(folder).filePath(QStringLiteral("seed-%1").arg(n++, 3, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size()) {
            std::fprintf(stderr, "cannot write the seed %s\n", qPrintable(f.fileName()));
            std::exit(1);
        }
    }
    std::fprintf(stderr, "%d seeds written to %s\n", n, qPrintable(folder));
}

}  // namespace

void Broken(const char* check, const char* file, int line) {
    std::fprintf(stderr, "broken promise: %s (%s:%d)\n", check, file, line);
    // Aborting, not exiting, makes libFuzzer report a crash and keep the input.
    std::abort();
}

QString ScratchPath(const QString& name) { return Scratch().filePath(name); }

QString WriteScratch(const QString& name, const QByteArray& data) {
    const QString path = ScratchPath(name);
    QFile f(path);
    // Inputs reuse the same name, so a shorter one must not keep the tail of the last.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

QByteArray ReadFileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty array, not an error.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace ksr::fuzz

// Every target runs inside an application object (offscreen widgets): some readers fill widgets.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Must precede the QApplication, which picks its platform when constructed; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the arguments it knows out of argv; libFuzzer's own stay untouched.
    static int qtArgc = 1;
    // QApplication keeps referring to argc and argv, so both must outlive this call.
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    static std::unique_ptr<QApplication> app = std::make_unique<QApplication>(qtArgc, qtArgv);
    if (!ksr::fuzz::Scratch().isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::exit(1);
    }
    const QString seeds = qEnvironmentVariable("KSR_FUZZ_SEEDS_OUT");
    if (!seeds.isEmpty()) {
        ksr::fuzz::WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}
