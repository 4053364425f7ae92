// A control's font names a family the machine may lack: it gets the face the toolkit itself
// would settle on through the family's substitutes.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "platform/controls.h"

namespace ksr::test {
namespace {

// Checks that the QFont made from a TFont resolves to the same face as a QFont made directly from
// a missing family's name. Qt's substitution table is shared by the whole process, so the two
// tests register different made-up families and do not disturb each other.
TFont Named(const char* family, int height) {
    TFont f;
    f.name = QString::fromLatin1(family);
    f.height = height;
    return f;
}

TEST(ControlFonts, AMissingFamilyGetsTheFaceAndMetricsOfItsSubstitute) {
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    // The first substitute is missing as well, so the search has to go on to DejaVu Sans.
    QFont::insertSubstitutions(QStringLiteral("Ksr Missing Face"),
                               {QStringLiteral("Ksr Also Missing"), QStringLiteral("DejaVu Sans")});
    for (int height : {8, 11, 19}) {
        const QFont ours = Named("Ksr Missing Face", height).ToQFont();
        QFont toolkits(QStringLiteral("Ksr Missing Face"));
        toolkits.setPixelSize(height);
        EXPECT_EQ(QFontInfo(ours).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(QFontInfo(ours).family(), QFontInfo(toolkits).family());
        const QString text = QStringLiteral("ZLT KSR 3.1 Загр 00 : 00");
        EXPECT_EQ(QFontMetrics(ours).horizontalAdvance(text), QFontMetrics(toolkits).horizontalAdvance(text)) << height;
        EXPECT_EQ(QFontMetrics(ours).height(), QFontMetrics(toolkits).height()) << height;
    }
}

TEST(ControlFonts, AnInstalledFamilyStaysAndSubstitutesNamedLaterCount) {
    EXPECT_EQ(Named("DejaVu Sans", 11).ToQFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(Named("Ksr Unknown Face", 11).ToQFont().family(), QStringLiteral("Ksr Unknown Face"));
    // The same family was asked for just above, before it had a substitute, so the result of that
    // request must not be kept for later.
    QFont::insertSubstitution(QStringLiteral("Ksr Unknown Face"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(Named("Ksr Unknown Face", 11).ToQFont()).family(), QStringLiteral("DejaVu Sans"));
}

}  // namespace
}  // namespace ksr::test
