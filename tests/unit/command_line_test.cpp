// The command line: options, and arguments turned into absolute local paths.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

#include "desktop/command_line.h"

namespace ksr {
namespace {

// One row of the table: the raw bytes of a command line, program name first, and what the parse
// must make of them.
struct ParseCase {
    std::vector<QByteArray> argv;
    // In the rows, -1 goes with a parse that ends normally, 0 with help or version text, and 2
    // with a refused option.
    int exitCode;
    bool enqueue, newInstance;
    std::vector<QByteArray> arguments;
    const char* outContains;
    const char* errContains;
};

TEST(CommandLineTest, OptionsAndArguments) {
    // The rows pin the edges: after "--" even "-e" and "--help" are plain arguments, a lone "-" is
    // one too, and bytes that are not valid UTF-8 come through unchanged. Help drops the "a" that
    // follows it.
    const std::vector<ParseCase> cases{
        {{"ksr"}, -1, false, false, {}, "", ""},
        {{"ksr", "a.mp3", "-e", "b"}, -1, true, false, {"a.mp3", "b"}, "", ""},
        {{"ksr", "--enqueue", "--new-instance", "x"}, -1, true, true, {"x"}, "", ""},
        {{"ksr", "--", "-e", "--help"}, -1, false, false, {"-e", "--help"}, "", ""},
        {{"ksr", "-"}, -1, false, false, {"-"}, "", ""},
        {{"ksr", "\xff\xfe.mp3"}, -1, false, false, {"\xff\xfe.mp3"}, "", ""},
        {{"/usr/bin/ksr", "--help", "a"}, 0, false, false, {}, "Usage: ksr [options]", ""},
        {{"ksr", "-h"}, 0, false, false, {}, "--new-instance", ""},
        {{"ksr", "--version"}, 0, false, false, {}, "ksr3.1 3.1", ""},
        {{"ksr", "--bogus", "a.mp3"}, 2, false, false, {}, "", "Unknown option 'bogus'"},
        {{"ksr", "-platform", "xcb"}, 2, false, false, {}, "", "Usage:"},
    };
    for (const ParseCase& c : cases) {
        const CommandLine r = ParseCommandLine(c.argv);
        // The first row has no argv[1], so the label for failures needs the size check.
        const std::string name = c.argv.size() > 1 ? c.argv[1].toStdString() : "(none)";
        EXPECT_EQ(r.exitCode, c.exitCode) << name;
        EXPECT_EQ(r.enqueue, c.enqueue) << name;
        EXPECT_EQ(r.newInstance, c.newInstance) << name;
        EXPECT_EQ(r.arguments, c.arguments) << name;
        EXPECT_TRUE(r.standardOutput.contains(QString::fromUtf8(c.outContains))) << name << ": " << r.standardOutput.toStdString();
        EXPECT_TRUE(r.standardError.contains(QString::fromUtf8(c.errContains))) << name << ": " << r.standardError.toStdString();
        if (c.exitCode == 2) {
            EXPECT_TRUE(r.standardOutput.isEmpty()) << "usage goes to standard error";
        }
    }
}

TEST(CommandLineTest, FreshIsAFlagOfItsOwnAndInTheUsage) {
    EXPECT_TRUE(ParseCommandLine({"ksr", "--fresh"}).fresh);
    // Options count after a file name too, and do not end up among the arguments.
    const CommandLine withFiles = ParseCommandLine({"ksr", "a.mp3", "--fresh", "-e"});
    EXPECT_TRUE(withFiles.fresh && withFiles.enqueue);
    EXPECT_EQ(withFiles.arguments, std::vector<QByteArray>{"a.mp3"});
    EXPECT_FALSE(ParseCommandLine({"ksr", "--", "--fresh"}).fresh);
    EXPECT_TRUE(ParseCommandLine({"ksr", "--help"}).standardOutput.contains(QStringLiteral("--fresh")));
}

TEST(CommandLineTest, ArgumentsBecomeAbsolutePathsAndOtherSchemesAreRefused) {
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // The folder must come first, since std::ofstream creates no missing folders.
    QDir(dir.path()).mkdir(QStringLiteral("Музыка"));
    for (const char* name : {"Музыка/песня 1.mp3", "a:b.mp3", "plain.wav"})
        std::ofstream(dir.filePath(QString::fromUtf8(name)).toStdString()) << "x";
    const QByteArray song = root + "/Музыка/песня 1.mp3";
    // The same song as a URI: its UTF-8 bytes percent-encoded, so %D0%9C is "М" and %20 the space.
    const QByteArray uri = "file://" + QByteArray(root).replace(" ", "%20") + "/%D0%9C%D1%83%D0%B7%D1%8B%D0%BA%D0%B0/"
                           "%D0%BF%D0%B5%D1%81%D0%BD%D1%8F%201.mp3";

    // Relative names are resolved against the second argument, here root, not the test's working
    // folder.
    const ResolvedArguments r = ResolveArguments(
        {"plain.wav", song, uri, "file://localhost" + root + "/plain.wav", "a:b.mp3", "Музыка",
         "http://example.com/x.mp3", "ftp://host/a.mp3", "file://otherhost" + root + "/plain.wav", "missing.mp3", ""},
        root);
    // Argument order is kept and so are duplicates: song stands twice, once from its path and once
    // from its URI. "a:b.mp3" is a file name despite its colon, and the folder stays one entry.
    const QList<QByteArray> expected{root + "/plain.wav", song, song, root + "/plain.wav", root + "/a:b.mp3",
                                     root + "/Музыка"};
    EXPECT_EQ(QByteArrayList(r.paths).join('|').toStdString(), QByteArrayList(expected).join('|').toStdString());
    // Eleven arguments make six paths and five reports. The check is an ASSERT because the lines
    // below index the reports.
    ASSERT_EQ(r.reports.size(), 5) << r.reports.join(" | ").toStdString();
    EXPECT_TRUE(r.reports[0].contains("http://example.com/x.mp3") && r.reports[0].contains("только локальные файлы"));
    EXPECT_TRUE(r.reports[1].contains("ftp://"));
    // The file exists here: only the host, another machine's, refuses it.
    EXPECT_TRUE(r.reports[2].contains("otherhost") && r.reports[2].contains("только локальные файлы"))
        << r.reports[2].toStdString();
    // The report quotes the name as it was given, without root in front.
    EXPECT_TRUE(r.reports[3].startsWith("Cannot open file \"missing.mp3\"")) << r.reports[3].toStdString();
    EXPECT_TRUE(r.reports[4].startsWith("Cannot open file \"\"")) << r.reports[4].toStdString();
}

}  // namespace
}  // namespace ksr
