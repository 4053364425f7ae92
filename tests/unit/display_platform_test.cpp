// Which of Qt's platforms the window goes to, from the session's variables. A display that
// answers is tested end to end under Xvfb; here the cases that need none.
#include <QByteArray>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "desktop/session.h"

namespace ksr {
namespace {

class Environment {
public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) qputenv(name, *value); else qunsetenv(name);
        }
    }
    void Set(const char* name, const char* value) {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
        if (value) qputenv(name, value); else qunsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST(DisplayPlatformTest, ChoiceFromTheSessionsVariables) {
    struct Case {
        const char* qpa;
        const char* display;
        const char* wayland;
        bool error;
        const char* errorContains;
    };
    // ":4242" names a display that no server holds.
    for (const Case& c : {Case{"offscreen", nullptr, nullptr, false, ""},
                          Case{"wayland", ":4242", "wayland-0", false, ""},
                          Case{nullptr, nullptr, nullptr, true, "ни DISPLAY, ни WAYLAND_DISPLAY"},
                          Case{"", "", "", true, "ни DISPLAY, ни WAYLAND_DISPLAY"},
                          Case{nullptr, ":4242", nullptr, true, "не удалось подключиться к X-дисплею \":4242\""},
                          Case{nullptr, ":4242", "wayland-0", false, ""},
                          Case{nullptr, nullptr, "wayland-0", false, ""}}) {
        Environment env;
        env.Set("QT_QPA_PLATFORM", c.qpa);
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", c.wayland);
        const DisplayChoice choice = ChooseDisplayPlatform();
        const std::string name = std::string(c.qpa ? c.qpa : "-") + " " + (c.display ? c.display : "-") + " " +
                                 (c.wayland ? c.wayland : "-");
        EXPECT_EQ(!choice.error.isEmpty(), c.error) << name << ": " << choice.error.toStdString();
        EXPECT_TRUE(choice.error.contains(QString::fromUtf8(c.errorContains))) << name;
        // Without an X display that answers, Qt keeps its own choice (the user's, or Wayland).
        EXPECT_TRUE(choice.platform.isEmpty()) << name;
        ReleaseDisplayProbe();
    }
}

}  // namespace
}  // namespace ksr
