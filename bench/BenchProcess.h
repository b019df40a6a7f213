#pragma once
// Other programs for the benchmarks that set this project's programs against them: started
// with a changed environment and their output thrown away or kept, timed to their end, and
// an X server of the benchmark's own (Xvfb names a free display, -displayfd) with a
// window manager on it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/AppPaths.h"

extern char** environ;

namespace kiv::bench {

using Args = std::vector<std::string>;

// CLOCK_MONOTONIC, the clock of the program's own paint reports.
inline int64_t NowNanoseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The environment with the variables of set ("NAME=value") put in, replacing their own.
inline std::vector<std::string> EnvironmentWith(const Args& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('=') + 1);
        if (std::none_of(set.begin(), set.end(),
                         [&](const std::string& s) { return s.rfind(name, 0) == 0; }))
            env.push_back(var);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// Starts the program; its standard output to outPath (empty: thrown away), its errors
// thrown away. 0 when it could not be started.
inline pid_t Spawn(const Args& args, const Args& env = {}, const std::string& outPath = {}) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<std::string> all = EnvironmentWith(env);
    for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, outPath.empty() ? "/dev/null" : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!std::getenv("KIV_BENCH_DEBUG"))
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    return r == 0 ? pid : 0;
}

// Runs the program to its end: the milliseconds from start to end, or -1 when it could not
// be started or did not end with status 0.
inline double RunToEnd(const Args& args, const Args& env = {}, const std::string& outPath = {}) {
    const int64_t start = NowNanoseconds();
    const pid_t pid = Spawn(args, env, outPath);
    if (pid == 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int64_t end = NowNanoseconds();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return double(end - start) / 1e6;
}

inline void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
}

inline bool Mapped(pid_t pid, const char* library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// The process's peak resident memory so far, in MB (its own, unlike wait4's count).
inline double PeakMB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// This program's path, or empty.
inline std::string SelfPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

// The folder of the programs measured, with its trailing "/": $KIV_BENCH_BIN when set (to
// compare builds), else this program's.
inline std::string ProgramsFolder(const std::string& self) {
    const char* bin = std::getenv("KIV_BENCH_BIN");
    return bin && *bin ? std::string(bin) + "/" : self.substr(0, self.rfind('/') + 1);
}

// A private folder for the run under $TMPDIR (or /tmp), with its trailing "/"; empty when
// it could not be made.
inline std::string MakeRunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kiv-bench-XXXXXX";
    return ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
}

// The benchmarks asked for on the command line; the run's folder is removed after them.
inline int RunBenchmarks(int argc, char** argv, const std::string& root) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTree(root);
    return 0;
}

// Xvfb on a display it chooses, and with a window manager when asked.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        Stop(wm_);
        Stop(server_);
    }

    // False when Xvfb (or the window manager) is missing or did not come up in 10 s.
    bool Start(const std::string& windowManager = {}) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_adddup2(&io, fds[1], 3);
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp", nullptr};
        const bool spawned =
            ::posix_spawnp(&server_, "Xvfb", &io, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&io);
        ::close(fds[1]);
        if (!spawned) server_ = 0;
        std::string out;
        for (int i = 0; spawned && i < 100 && out.find('\n') == std::string::npos; ++i) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c[32];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break;
            out.append(c, size_t(n));
        }
        ::close(fds[0]);
        if (out.find('\n') == std::string::npos) return false;
        display_ = ":" + out.substr(0, out.find('\n'));
        if (windowManager.empty()) return true;
        wm_ = Spawn({windowManager, "--sm-disable"}, {"DISPLAY=" + display_});
        ::usleep(500 * 1000);  // until it manages the screen
        return wm_ != 0;
    }
    const std::string& Display() const { return display_; }

private:
    pid_t server_ = 0, wm_ = 0;
    std::string display_;
};

}  // namespace kiv::bench
