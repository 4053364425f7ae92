#include "platform/errors.h"
#include "platform/int_convert.h"

#include <gtest/gtest.h>

#include <optional>

namespace ksr {
namespace {

struct Good {
    const char* text;
    int32_t value;
};

TEST(TryStrToInt, AcceptsTheStrictForms) {
    const Good cases[] = {
        {"0", 0},
        {"459", 459},
        {"-24", -24},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {" 100", 100},          // a blank before the number is fine
        {"\t\r\n 5", 5},        // and so is any control character
        {"  -12", -12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0000000000002147483647", 2147483647},
        {"$FF", 255},
        {"0xFF", 255},
        {"0XfF", 255},
        {"xFF", 255},
        {"XFF", 255},
        {"$0", 0},
        {"+$10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},  // hex is a 32-bit pattern
        {"$FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},               // the sign negates that pattern
        {"-$80000000", -2147483647 - 1},
        {"$00000001", 1},
        {"$00ff00", 0x00ff00},
        {"   0x10", 16},
    };
    for (const auto& c : cases) {
        const auto v = TryStrToInt(QByteArray(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

TEST(TryStrToInt, RefusesEverythingElse) {
    const char* cases[] = {
        "",
        " ",
        "   ",
        "+",
        "-",
        "100 ",          // a blank after the number
        "1 0",
        "abc",
        "12a",
        "1.5",
        "1e3",
        "--1",
        "+-1",
        "- 1",           // blank between sign and digits
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "$",
        "x",
        "0x",
        "0X",
        "$G",
        "$1FFFFFFFF",    // nine hex digits
        "$000000001",    // nine, even though the value is small
        "0x$1",
        "$-1",
        "$ 1",
        "1$",
        "\xef\xbb\xbf" "1",  // a byte-order mark is no blank
        "\xd9\xa1",          // an Arabic-Indic digit is no digit
        "１",                // nor is a full-width one
    };
    for (const char* text : cases) EXPECT_FALSE(TryStrToInt(QByteArray(text)).has_value()) << text;
}

TEST(TryStrToInt, ANulByteIsNoTerminator) {
    EXPECT_FALSE(TryStrToInt(QByteArray("12\0" "3", 4)).has_value());
    EXPECT_FALSE(TryStrToInt(QByteArray("12\0", 3)).has_value());
    // Before the number a NUL is just a control character.
    EXPECT_EQ(TryStrToInt(QByteArray("\0" "12", 3)), std::optional<int32_t>(12));
}

TEST(StrToInt, RaisesWithTheTextInTheMessage) {
    EXPECT_EQ(StrToInt("-24"), -24);
    try {
        StrToInt("100 ");
        FAIL() << "no exception";
    } catch (const KsrError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'100 ' is not a valid integer value"));
    }
    try {
        StrToInt("");
        FAIL() << "no exception";
    } catch (const KsrError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'' is not a valid integer value"));
    }
}

}  // namespace
}  // namespace ksr
