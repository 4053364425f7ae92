/*
 * Runs a private X server and programs on it, and drives them through command-line tools whose
 * printed output is parsed for the answers. XSession::start must succeed first, because it sets
 * DISPLAY in this process and the tools and programs inherit it from there. Window ids pass
 * between the functions as the decimal text that FindWindow returns. Whatever takes time on the
 * other side is polled through WaitUntil, so Qt events of this process keep running meanwhile.
 */
#include "support/x_session.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/media_maker.h"
#include "support/wait_until.h"

extern char** environ;

namespace ksr::test {

namespace {

// Copies this process's environment without the names that appear in the changes, then appends the
// changes that carry a value, so no name is left with both its old and its new entry.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& c : changes) changed = changed || nameOf(c) == nameOf(entry);
        if (!changed) env.push_back(entry);
    }
    for (const auto& c : changes) {
        // "LANG=" has 5 characters, no more than the name's 4 plus 1, so it is dropped and the
        // variable stays removed; "LANG=C" has 6 and is added.
        if (c.size() > nameOf(c).size() + 1) env.push_back(c);
    }
    return env;
}



std::string Output(const std::vector<std::string>& argv) {
    std::string out;
    RunCommand(argv, &out);
    return out;
}

}  // namespace

bool XSession::start(const std::string& screen, std::string* error) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char dir[] = "/tmp/ksr-x-XXXXXX";
    if (!mkdtemp(dir)) return false;
    dir_ = dir;
    const std::string displayFile = dir_ + "/display", logFile = dir_ + "/xvfb.log";
    const int out = open(displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || log < 0) return false;
    // The server writes the display it chose to fd 1, its log to fd 2. Without -noreset it would
    // start over when its last client leaves (the readiness check below), refusing the next one
    // for a moment.
    const std::string program = FindProgram("Xvfb");
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp",
                                     "-noreset"};
    // The pointers refer to the strings in argv, which must stay unchanged until execv. Building
    // them before the fork spares the child any allocation, which could block if another thread
    // held the heap's lock at that moment.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server is killed when its parent dies, so a crashed test that never reaches stop()
        // leaves none behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after the prctl call; a changed parent
        // id shows that it died before.
        if (getppid() != parent) _exit(1);
        // The copies made by dup2 stay open across execv, while the originals close through
        // O_CLOEXEC.
        dup2(out, 1);
        dup2(log, 2);
        execv(program.c_str(), args.data());
        _exit(127);
    }
    close(out);
    close(log);
    const bool answers = WaitUntil(
        [&] {
            std::ifstream in(displayFile);
            std::string number;
            // The file stays empty until the server has chosen a display, so an empty read means
            // to ask again later.
            if (!std::getline(in, number) || number.empty()) return false;
            // A number of 99 becomes ":99". It has to be set before xdpyinfo runs, since that
            // finds the server through it.
            setenv("DISPLAY", (":" + number).c_str(), 1);
            return RunCommand({"xdpyinfo"}) == 0;
        },
        30);
    if (answers) return true;
    if (error) {
        std::ifstream in(logFile);
        std::stringstream s;
        s << in.rdbuf();
        *error = s.str();
    }
    return false;
}

void XSession::stop() {
    EndChild(pid_, SIGTERM);
    pid_ = -1;
    // The server is ended first because its log lies in this folder. Clearing dir_ afterwards
    // keeps a later call, such as the destructor's, from removing anything again.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    dir_.clear();
}

Program::Program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& logPath) {
    const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = SpawnChild(argv, EnvironmentWith(env), out);
    if (out >= 0) close(out);
}

Program::~Program() { EndChild(pid_, SIGTERM); }

bool Program::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // WNOHANG makes this a poll. An ended process can be reaped just once, so its status is kept
    // and pid_ reset; later calls then answer false without waiting again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        status_ = status;
        return false;
    }
    return true;
}

std::string Program::describe() {
    const pid_t pid = pid_;
    // This call must come before status_ is read, because it is what collects the status of a
    // process that has ended.
    if (!running()) {
        if (WIFSIGNALED(status_)) return "it was ended by signal " + std::to_string(WTERMSIG(status_));
        return "it ended with exit code " + std::to_string(WEXITSTATUS(status_));
    }
    std::string stacks;
    // The timeout keeps a debugger that hangs from holding up the test for more than about a
    // minute.
    RunCommand({"timeout", "60", "gdb", "-nx", "-batch", "-p", std::to_string(pid), "-ex", "thread apply all bt"},
               &stacks);
    return "it is still running; its threads:\n" + stacks;
}

bool Program::waitExit(double seconds) {
    return WaitUntil([this] { return !running(); }, seconds);
}

std::optional<std::string> FindWindow(const std::string& name, double seconds) {
    std::string id;
    const bool found = WaitUntil(
        [&] {
            // xdotool takes the name as a regular expression: the anchors demand the whole title,
            // and special characters in it keep their pattern meaning.
            std::istringstream ids(Output({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}));
            // Only the first id is used, and a word that is not all digits counts as no window
            // yet.
            return ids >> id && id.find_first_not_of("0123456789") == std::string::npos;
        },
        seconds);
    if (!found) return std::nullopt;
    return id;
}

std::optional<std::pair<int, int>> WindowPosition(const std::string& id) {
    std::istringstream lines(Output({"xwininfo", "-id", id}));
    std::string line;
    std::optional<int> x, y;
    while (std::getline(lines, line)) {
        auto valueAfter = [&](const char* label) -> std::optional<int> {
            const auto at = line.find(label);
            if (at == std::string::npos) return std::nullopt;
            // atoi skips the blanks after the label, so "X:  120" gives 120.
            return std::atoi(line.c_str() + at + std::strlen(label));
        };
        if (auto v = valueAfter("Absolute upper-left X:")) x = v;
        if (auto v = valueAfter("Absolute upper-left Y:")) y = v;
    }
    if (!x || !y) return std::nullopt;
    return std::make_pair(*x, *y);
}

bool Viewable(const std::string& id) {
    return Output({"xwininfo", "-id", id}).find("IsViewable") != std::string::npos;
}

bool HasFocus(const std::string& id) {
    std::istringstream focus(Output({"xdotool", "getwindowfocus"}));
    std::string focused;
    return focus >> focused && focused == id;
}

bool Shaped(const std::string& id) {
    std::istringstream window(Output({"xwininfo", "-id", id, "-shape"}));
    std::string line, width, height, extents;
    while (std::getline(window, line)) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        if (first == "Width:") width = second;
        if (first == "Height:") height = second;
        if (first == "Window" && second == "shape" && third == "extents:") words >> extents;
    }
    // For a 275 by 116 window, extents of "275x116+0+0" mean a plain rectangle and "270x116+0+0" a
    // shape. Without an extents line the window counts as unshaped.
    return !extents.empty() && extents != width + "x" + height + "+0+0";
}

bool EnterIntoDialog(const std::string& id, const std::string& text, std::string* error) {
    const auto failed = [error](const std::string& why) {
        *error = why;
        return false;
    };
    const char* named = std::getenv("X_SELECTION");
    const std::string reader = named ? named : KSR_BUILD_DIR "/x_selection";
    if (!WaitUntil([&] { return HasFocus(id); }, 30)) return failed("the dialog never had the keyboard");
    // The pointer away from the dialog: an entry of the completion list under it becomes the text.
    MouseMove(0, 0);
    // The text is typed once, and only after the focus check, because the keys go to whichever
    // window has the focus.
    TypeText(text);
    std::string field;
    const bool holds = WaitUntil(
        [&] {
            // Selecting again on each poll matters: an earlier selection may cover only the part
            // of the text that had arrived by then.
            PressKey("ctrl+a");
            field = Output({reader});
            // Once the dialog has gone to the file's folder it may show the file by its name alone.
            return field == text || field == text.substr(text.rfind('/') + 1);
        },
        30);
    if (!holds) return failed("the dialog's field holds '" + field + "', not '" + text + "'");
    PressKey("Return");
    // A destroyed window counts as closed too, since xwininfo then reports no viewable state for
    // it.
    if (!WaitUntil([&] { return !Viewable(id); }, 30)) return failed("the dialog did not close");
    return true;
}

// The "--" ends the options, so a negative coordinate is not taken for one.
void MouseMove(int x, int y) { RunCommand({"xdotool", "mousemove", "--", std::to_string(x), std::to_string(y)}); }
void MouseDown(int button) { RunCommand({"xdotool", "mousedown", std::to_string(button)}); }
void MouseUp(int button) { RunCommand({"xdotool", "mouseup", std::to_string(button)}); }
void TypeText(const std::string& text) { RunCommand({"xdotool", "type", "--delay", "20", "--", text}); }
void PressKey(const std::string& key) { RunCommand({"xdotool", "key", key}); }

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace ksr::test
