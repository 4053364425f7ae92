/*
 * Starts and stops helper processes for the tests. SpawnChild forks and executes a program with
 * the given environment, and EndChild signals it and reaps it. The pid is what links the two
 * calls.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/media_maker.h"

namespace ksr::test {

// Everything the child needs is made before fork: only async-signal-safe calls after it.
pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out) {
    const std::string program = FindProgram(argv.at(0));
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died between fork and prctl would send no death signal, so a changed
        // parent pid ends the child here.
        if (getppid() != parent) _exit(1);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execve(program.c_str(), args.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    return pid;
}

void EndChild(pid_t pid, int signal) {
    // A failed fork gives -1, and kill would take 0 or a negative pid as a group of processes.
    if (pid <= 0) return;
    kill(pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace ksr::test
