// The language the program speaks, from the locale's variables as gettext reads them.
#include <gtest/gtest.h>

#include <QHash>

#include "desktop/language.h"

namespace ksr {
namespace {

struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;  // LANGUAGE
    const char* chosen;
};

TEST(Language, FollowsTheMessagesLocaleAndFallsBackToRussian) {
    // Translations at hand: English and German (to show a further language is one file).
    const auto translated = [](const QString& code) { return code == "en" || code == "de"; };
    for (const Case& c : {
             Case{nullptr, nullptr, "ru_RU.UTF-8", nullptr, "ru"},
             Case{nullptr, nullptr, "C", nullptr, "ru"},
             Case{nullptr, nullptr, "C.UTF-8", nullptr, "ru"},
             Case{nullptr, nullptr, "POSIX", nullptr, "ru"},
             Case{nullptr, nullptr, nullptr, nullptr, "ru"},
             Case{nullptr, nullptr, "en_US.UTF-8", nullptr, "en"},
             Case{nullptr, nullptr, "en_GB.UTF-8", nullptr, "en"},
             Case{nullptr, nullptr, "en", nullptr, "en"},
             Case{nullptr, nullptr, "en_IE.UTF-8@euro", nullptr, "en"},
             Case{nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
             Case{nullptr, nullptr, "fr_FR.UTF-8", nullptr, "ru"},   // no French file: the interface's own
             Case{"en_US.UTF-8", nullptr, "ru_RU.UTF-8", nullptr, "en"},  // LC_ALL first
             Case{"C", "en_US.UTF-8", "en_US.UTF-8", nullptr, "ru"},
             Case{nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", nullptr, "en"},  // then LC_MESSAGES
             Case{"", "", "en_US.UTF-8", nullptr, "en"},              // empty is unset
             Case{nullptr, nullptr, "ru_RU.UTF-8", "en_US:ru", "en"},     // LANGUAGE's preferences
             Case{nullptr, nullptr, "fr_FR.UTF-8", "fr:de:en", "de"},
             Case{nullptr, nullptr, "en_US.UTF-8", "ru", "ru"},
             Case{nullptr, nullptr, "fr_FR.UTF-8", "fr:it", "ru"},
             Case{nullptr, nullptr, "C", "en", "ru"},                 // not under C, as gettext
         }) {
        const QHash<QByteArray, QByteArray> env{{"LC_ALL", c.lcAll},
                                                {"LC_MESSAGES", c.lcMessages},
                                                {"LANG", c.lang},
                                                {"LANGUAGE", c.language}};
        const QString chosen = ChooseLanguage([&](const char* name) { return env.value(name); }, translated);
        EXPECT_EQ(chosen.toStdString(), c.chosen)
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "-") << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
            << " LANG=" << (c.lang ? c.lang : "-") << " LANGUAGE=" << (c.language ? c.language : "-");
    }
}

}  // namespace
}  // namespace ksr
