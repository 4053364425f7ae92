#pragma once
// A private X server (Xvfb on a display it picks itself), programs started on it, and the real
// mouse and keyboard through xdotool: for tests that drive the built program as a user would.
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ksr::test {

class XSession {
public:
    XSession() = default;
    ~XSession() { stop(); }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts Xvfb and exports DISPLAY for this process and what it starts; false with the
    // server's log in *error when it does not come up.
    bool start(const std::string& screen = "1280x1024x24", std::string* error = nullptr);
    void stop();

private:
    pid_t pid_ = -1;
    std::string dir_;
};

// A program started with this process's environment plus `env` ("NAME=value"; "NAME=" with
// nothing after it removes NAME). It is ended when the object goes.
class Program {
public:
    Program(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& logPath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    bool running();
    // Waits up to `seconds` for it to end by itself.
    bool waitExit(double seconds);
    // For a failure's message: how it ended, or, still running, where each of its threads is.
    std::string describe();

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// The first viewable top-level window whose name is exactly `name`, waiting up to `seconds`.
std::optional<std::string> FindWindow(const std::string& name, double seconds);
// Screen position of a window's top-left corner.
std::optional<std::pair<int, int>> WindowPosition(const std::string& id);
// Whether a window is shown, and whether it has the keyboard.
bool Viewable(const std::string& id);
bool HasFocus(const std::string& id);
// Whether a window has an outline of its own: its shape is smaller than the window.
bool Shaped(const std::string& id);
// Types `text` into the focused field of dialog `id` once the dialog has the keyboard, reads the
// field back (selected, its text is the X primary selection, which the build's x_selection tool
// prints; the path, or its file name once the dialog is in its folder), presses Return and waits for the dialog to close; each step within a
// bound. False, with the step that did not happen in *error.
bool EnterIntoDialog(const std::string& id, const std::string& text, std::string* error);

// Real input through the X server's test extension.
void MouseMove(int x, int y);
void MouseDown(int button = 1);
void MouseUp(int button = 1);
void TypeText(const std::string& text);
void PressKey(const std::string& key);

void SleepSeconds(double seconds);

}  // namespace ksr::test
