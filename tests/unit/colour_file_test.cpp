/*
 * Checks how skin colours are read, first from bytes in memory and then from files on disk. The
 * parsing tests run tables of inputs through ParseSkinColours, expecting either two numbers or one
 * fixed error message. The file tests create real files and folders in a fresh temporary folder
 * and compare the message that each kind of open failure raises.
 */
#include "platform/errors.h"
#include "skins/colour_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>

namespace ksr {
namespace {

// The length comes from the array and not from a terminator, so data with NUL bytes inside stays
// whole; N - 1 drops the literal's own final NUL.
template <size_t N>
QByteArray Bytes(const char (&data)[N]) { return QByteArray(data, N - 1); }

struct ColourCase {
    const char* name;
    QByteArray data;
    int32_t background, text;
};

// Each line gives at most one number, its first token, and a missing number reads as 0. Hex digits
// fill a 32-bit pattern, so $FFFFFFFF is -1. The cut at 32 bytes changes values: the long token
// ending in 17 loses its 7 and reads as 1.
TEST(ParseSkinColours, TokenRules) {
    const ColourCase cases[] = {
        {"white on black", Bytes("16777215\r\n0\r\n"), 16777215, 0},
        {"lf only", Bytes("255\n65280\n"), 255, 65280},
        {"no final break", Bytes("1\r\n2"), 1, 2},
        {"empty file", Bytes(""), 0, 0},
        {"blanks only", Bytes(" \t\r\n \r\n"), 0, 0},
        {"one number", Bytes("12345\r\n"), 12345, 0},
        {"both on one line: the second is ignored", Bytes("1 2\r\n3\r\n"), 1, 3},
        {"both on the only line", Bytes("1 2"), 1, 0},
        {"blank lines between", Bytes("\r\n\r\n  7\r\n\r\n\t\t8  \r\n"), 7, 8},
        {"rest of the line ignored, even junk", Bytes("5 junk!\r\n6 more\r\n"), 5, 6},
        {"a CR alone ends no line", Bytes("5\r6\r\n7\r\n"), 5, 7},
        {"hex $", Bytes("$FF\r\n$00FF00\r\n"), 255, 0x00FF00},
        {"hex 0x and x", Bytes("0xFF\r\nxFF\r\n"), 255, 255},
        {"signs", Bytes("-1\r\n+2\r\n"), -1, 2},
        {"hex pattern", Bytes("$FFFFFFFF\r\n-$10\r\n"), -1, -16},
        {"control bytes are blanks", Bytes("\x01\x1f" "9\x02\r\n\x1a"), 9, 0},
        {"nul is a blank too", Bytes("\0" "3\r\n\0" "4"), 3, 4},
        {"32-byte token", Bytes("00000000000000000000000000000042\r\n1\r\n"), 42, 1},
        {"a longer token is cut at 32 bytes", Bytes("000000000000000000000000000000017\r\n1\r\n"), 1, 1},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that an expected 0 was really written by the parser and not just
        // left over.
        SkinColours colours{-1, -1};
        EXPECT_NO_THROW(colours = ParseSkinColours(c.data)) << c.name;
        EXPECT_EQ(colours.background, c.background) << c.name;
        EXPECT_EQ(colours.text, c.text) << c.name;
    }
}

// A bad token in either place rejects the whole input. The limit is that of a signed 32-bit number
// in decimal, so 2147483648 fails by one.
TEST(ParseSkinColours, BadTokensRaiseInvalidNumericInput) {
    const QByteArray cases[] = {
        Bytes("abc\r\n0\r\n"),
        Bytes("0\r\n12a\r\n"),            // the second number is bad
        Bytes("1.5\r\n"),
        Bytes("2147483648\r\n"),
        Bytes("$123456789\r\n"),          // nine hex digits
        Bytes("\xef\xbb\xbf" "255\r\n"),  // a BOM glued to the number
        Bytes("-\r\n"),
        Bytes("$\r\n"),
        Bytes("0\r\n\x7f\r\n"),           // DEL is above 32: a token, and no number
        Bytes("12345678901234567890123456789012345\r\n"),  // the first 32 bytes overflow
    };
    for (const QByteArray& data : cases) {
        try {
            ParseSkinColours(data);
            // This is reached only when nothing was thrown, and it lets the loop go on to the
            // remaining inputs.
            ADD_FAILURE() << "accepted " << data.toStdString();
        } catch (const KsrError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid numeric input")) << data.toStdString();
        }
    }
}

class ColourFileTest : public test::TempFolderTest {
protected:
    void Write(const QString& name, const QByteArray& data) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(data), data.size());
    }
    // Turns the outcome into a string, so that a read which wrongly succeeds shows up as a plain
    // mismatch in the comparison.
    static QString MessageOf(const QString& path) {
        try {
            ReadSkinColourFile(path);
        } catch (const KsrError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
};

TEST_F(ColourFileTest, ReadsTheFile) {
    Write("skins.txt", "16777215\r\n0\r\n");
    const SkinColours c = ReadSkinColourFile(Path("skins.txt"));
    EXPECT_EQ(c.background, 16777215);
    EXPECT_EQ(c.text, 0);

    // One number without a line break is a complete file; the text colour falls back to 0.
    Write("short.txt", "$FF");
    const SkinColours s = ReadSkinColourFile(Path("short.txt"));
    EXPECT_EQ(s.background, 255);
    EXPECT_EQ(s.text, 0);
}

TEST_F(ColourFileTest, OpenFailuresGiveTheInputOutputErrors) {
    EXPECT_EQ(MessageOf(Path("missing.txt")), QStringLiteral("File not found"));
    // The system gives the same error code for a missing file and a missing folder, yet the two
    // messages must differ.
    EXPECT_EQ(MessageOf(Path("no-folder/skins.txt")), QStringLiteral("Invalid filename"));
    Write("file", "x");
    // Here a regular file stands where the path needs a folder.
    EXPECT_EQ(MessageOf(Path("file/skins.txt")), QStringLiteral("Invalid filename"));
    // Linux file systems commonly allow names of 255 bytes, so 300 characters are refused as a
    // name and not reported as missing.
    EXPECT_EQ(MessageOf(Path(QString(300, u'n'))), QStringLiteral("Invalid filename"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    // The folder exists, so the failure is about what it is and not about finding it.
    EXPECT_EQ(MessageOf(Path("folder")), QStringLiteral("File access denied"));
}

TEST_F(ColourFileTest, RunningOutOfDescriptorsIsTooManyOpenFiles) {
    Write("skins.txt", "1\r\n2\r\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Descriptors 0..2 (and whatever the runner holds) are open, so a limit of 3
    // leaves none free; the limit stops root as well.
    rlimit none = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an unprivileged
    // process raise the soft one again afterwards.
    none.rlim_cur = 3;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    QString message = QStringLiteral("<no error>");
    try {
        ReadSkinColourFile(Path("skins.txt"));
    } catch (const KsrError& e) {
        // The limit goes back before the error is looked at: a sanitizer's check of it needs a descriptor.
        ::setrlimit(RLIMIT_NOFILE, &saved);
        message = e.message();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // The comparison waits until the limit is restored, so reporting a mismatch can open files
    // again.
    EXPECT_EQ(message, QStringLiteral("Too many open files"));
}

}  // namespace
}  // namespace ksr
