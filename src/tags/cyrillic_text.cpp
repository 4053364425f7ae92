/*
 * Picks one encoding for all the fields of a tag, then decodes each field with it. Classify counts
 * kinds of bytes over the joined fields and tests for plain ASCII, then UTF-8, then Windows-1251,
 * with Latin-1 as what remains. The result has one string per field in the same order, which
 * callers rely on to match them by index.
 */
#include "tags/cyrillic_text.h"

#include <QStringDecoder>

#include "platform/text_encoding.h"

namespace ksr {
namespace {

enum class Latin1Kind { Ascii, Utf8, Windows1251, Latin1 };

bool IsCyrillicLetter1251(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }

Latin1Kind Classify(const QByteArray& all) {
    int high = 0, asciiLetters = 0, longestRun = 0, run = 0, controls = 0;
    for (const char ch : all) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) ++high;
        if (c >= 0x80 && c < 0xA0) ++controls;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ++asciiLetters;
        run = IsCyrillicLetter1251(c) ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    if (high == 0) return Latin1Kind::Ascii;
    if (IsValidUtf8(all)) return Latin1Kind::Utf8;
    // Latin-1 text has an accented letter here and there among plain ones; Russian words are
    // made of high bytes only, and Latin-1's C1 controls are letters and signs in Windows-1251.
    if (controls > 0 || longestRun >= 3 || high >= asciiLetters) return Latin1Kind::Windows1251;
    // "café" ends here: one high byte against three ASCII letters, a longest run of one and no C1
    // byte.
    return Latin1Kind::Latin1;
}

}  // namespace

std::vector<QString> DecodeLatin1Tag(const std::vector<QByteArray>& fields) {
    QByteArray all;
    // The space breaks the run at each field's end, so letters of two neighbouring fields cannot
    // add up to a run of three.
    for (const QByteArray& f : fields) all += f + ' ';
    const Latin1Kind kind = Classify(all);
    std::vector<QString> out;
    out.reserve(fields.size());
    for (const QByteArray& f : fields) {
        switch (kind) {
        case Latin1Kind::Ascii:
        case Latin1Kind::Latin1: out.push_back(QString::fromLatin1(f)); break;
        case Latin1Kind::Utf8: out.push_back(QString::fromUtf8(f)); break;
        case Latin1Kind::Windows1251: {
            QStringDecoder cp1251("windows-1251");
            out.push_back(cp1251.isValid() ? cp1251(f) : QString::fromLatin1(f));
            break;
        }
        }
    }
    return out;
}

}  // namespace ksr
