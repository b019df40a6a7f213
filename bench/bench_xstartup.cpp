// The start of the program on a real X server, seen from outside as the X server sees it:
// Xvfb and openbox of the benchmark's own, and an X client here that asks for DAMAGE
// reports on each new top-level window. The first damage of a window of the started
// process is its first paint; the last before 300 ms without any is where it settled.
//  - BM_XStartLargeTree: the program opening a joined datastructure of 9,700 topics with
//    10 MB of text cards, beside the plain Qt window of bench/PlainWindow.h (menus, a tool
//    bar, three tables, a text edit with the first card) opening the same file, the two
//    started in turn; medians, their ratio, the peak memory at the settled paint, and
//    whether an OpenGL or Qt WebEngine library was mapped by then (the label names any);
//  - BM_XBrowserAfterStart: then Show KIV Browser (Ctrl+Shift+B) in the settled window,
//    until the pane is drawn and quiet, and a page typed into its address box, served on
//    loopback by this program, until the window caption names the page.
// Skipped when Xvfb, openbox or xdotool is not installed. To look at a start by hand,
// "--make-large-tree PATH.kiv" writes the datastructure and ends; with KIV_BENCH_DEBUG set
// the programs keep their error output and each start is printed.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/BenchTree.h"
#include "bench/PlainWindow.h"
#include "engine/core/DatastructureFiles.h"
#include "platform/core/AppPaths.h"

// Xlib's macros (Status, Bool, None) would break Qt's headers: it comes after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace kiv {
namespace {

using bench::NowNanoseconds;

std::string g_root;  // private folder of the run, with a trailing "/"
std::string g_self;  // this executable
std::string g_bin;   // the folder of the programs measured, with a trailing "/"
std::string g_tree;  // the large datastructure, made once

constexpr int64_t kQuiet = 300 * 1000000LL;
constexpr int64_t kPatience = 60 * 1000000000LL;

// The libraries that must wait for the browser: its engine and an OpenGL driver or Qt's
// OpenGL integration. (The GL dispatch libraries libGLX, libEGL and libOpenGL are linked
// by Qt's own GUI library: any Qt window maps them, and they load no driver.)
const char* const kLateLibraries[] = {"libQt6WebEngine", "libQt6Quick",     "libQt6OpenGL",
                                      "glx-integration", "egl-integration", "libGLX_mesa",
                                      "libEGL_mesa",     "libgbm",          "_dri.so",
                                      "libLLVM"};

std::string LateLibrariesMapped(pid_t pid) {
    std::string found;
    for (const char* lib : kLateLibraries)
        if (bench::Mapped(pid, lib)) found += std::string(found.empty() ? "" : " ") + lib;
    return found;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window gone before its damage

// The X client: DAMAGE on every window made on the root, paints counted for one process.
class DamageWatch {
public:
    ~DamageWatch() {
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool Open(const std::string& display) {
        dpy_ = XOpenDisplay(display.c_str());
        int error = 0;
        if (!dpy_ || !XDamageQueryExtension(dpy_, &damageEvent_, &error)) return false;
        XSetErrorHandler(IgnoreXError);
        pidAtom_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        nameAtom_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
        XSync(dpy_, False);
        return true;
    }

    // From now on, the paints of this process's windows.
    void Follow(pid_t pid) {
        // A window's id is used again by later clients, and a reparented window's end is
        // not told to the root: the owners known are forgotten.
        pids_.clear();
        painted_.clear();
        pid_ = pid;
        first_ = last_ = -1;
        window_ = 0;
    }
    int64_t FirstPaint() const { return first_; }
    int64_t LastPaint() const { return last_; }
    Window MainWindow() const { return window_; }

    // Handles the server's events until done() or the time is out; false then.
    bool PumpUntil(const std::function<bool()>& done, int64_t deadline) {
        for (;;) {
            while (XPending(dpy_)) Handle();
            if (done()) return true;
            const int64_t now = NowNanoseconds();
            if (now >= deadline) return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            ::poll(&p, 1, int(std::min<int64_t>(20, (deadline - now) / 1000000 + 1)));
        }
    }
    // Until the first paint and then 300 ms without one.
    bool UntilSettled(int64_t deadline) {
        return PumpUntil([this] { return last_ >= 0 && NowNanoseconds() - last_ >= kQuiet; },
                         deadline);
    }

    // Whether a window of the process painted since Follow has the title.
    bool Titled(const std::string& title) {
        for (Window w : painted_)
            if (Title(w) == title) return true;
        return false;
    }

    std::string Title(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(dpy_, w, nameAtom_, 0, 1024, False, AnyPropertyType, &type, &format,
                               &n, &left, &data) == Success &&
            data && format == 8)
            title.assign(reinterpret_cast<char*>(data), n);
        if (data) XFree(data);
        return title;
    }

private:
    pid_t PidOf(Window w) {
        auto it = pids_.find(w);
        if (it != pids_.end() && it->second) return it->second;
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, left = 0;
        unsigned char* data = nullptr;
        pid_t pid = 0;
        if (XGetWindowProperty(dpy_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &n,
                               &left, &data) == Success &&
            data && n == 1 && format == 32)
            pid = pid_t(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        pids_[w] = pid;
        return pid;
    }

    void Handle() {
        XEvent e;
        XNextEvent(dpy_, &e);
        const int64_t now = NowNanoseconds();
        if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(dpy_)) {
            XDamageCreate(dpy_, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == DestroyNotify) {
            pids_.erase(e.xdestroywindow.window);
        } else if (e.type == damageEvent_ + XDamageNotify) {
            const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&e);
            XDamageSubtract(dpy_, d->damage, None, None);
            if (pid_ && PidOf(d->drawable) == pid_) {
                if (first_ < 0) {
                    first_ = now;
                    window_ = d->drawable;
                }
                last_ = now;
                if (std::find(painted_.begin(), painted_.end(), d->drawable) == painted_.end())
                    painted_.push_back(d->drawable);
            }
        }
    }

    Display* dpy_ = nullptr;
    int damageEvent_ = 0;
    Atom pidAtom_ = 0, nameAtom_ = 0;
    std::map<Window, pid_t> pids_;
    pid_t pid_ = 0;
    int64_t first_ = -1, last_ = -1;
    Window window_ = 0;
    std::vector<Window> painted_;
};

// One page on 127.0.0.1 at a port the system chooses, whatever is asked for.
class LoopbackPage {
public:
    explicit LoopbackPage(std::string html) : html_(std::move(html)) {}
    ~LoopbackPage() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);  // ends the accept
        if (serving_.joinable()) serving_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Start() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len))
            return false;
        port_ = ntohs(a.sin_port);
        serving_ = std::thread([this] { Serve(); });
        return true;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page.html"; }
    int Served() const { return served_; }

private:
    void Serve() {
        for (;;) {
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string request;
            char buf[2048];
            ssize_t n;
            while (request.find("\r\n\r\n") == std::string::npos &&
                   (n = ::read(c, buf, sizeof buf)) > 0)
                request.append(buf, size_t(n));
            const std::string reply =
                "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                "Content-Length: " +
                std::to_string(html_.size()) + "\r\n\r\n" + html_;
            if (::write(c, reply.data(), reply.size()) == ssize_t(reply.size())) ++served_;
            ::close(c);
        }
    }

    std::string html_;
    int fd_ = -1, port_ = 0;
    std::atomic<int> served_{0};
    std::thread serving_;
};

struct Start {
    double firstMs = -1, settledMs = -1, peakMB = -1;
    std::string late;  // the late libraries mapped at the settled paint
};

bool Installed(const std::string& program) {
    return bench::RunToEnd({"sh", "-c", "command -v " + program}) >= 0;
}

// The X server, the window manager and the client, for the benchmarks of a run.
struct Screen {
    bench::XServer x;
    DamageWatch watch;
    std::string why;  // empty when it came up
    bench::Args env;  // the programs' environment

    Screen() {
        for (const char* p : {"Xvfb", "openbox", "xdotool"})
            if (!Installed(p)) {
                why = std::string(p) + " is not installed (scripts/install-deps)";
                return;
            }
        if (!x.Start("openbox") || !watch.Open(x.Display())) {
            why = "Xvfb with openbox did not come up";
            return;
        }
        env = {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb", "QTWEBENGINE_DISABLE_SANDBOX=1"};
    }
    int Xdotool(const bench::Args& args) {
        bench::Args all = {"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        return bench::RunToEnd(all, env) < 0 ? 1 : 0;
    }

    // Starts the program and follows it to its settled paint; pid left running.
    Start Run(const bench::Args& args, pid_t& pid, const bench::Args& more = {}) {
        Start s;
        bench::Args all = env;
        all.insert(all.end(), more.begin(), more.end());
        const int64_t t0 = NowNanoseconds();
        pid = bench::Spawn(args, all);
        watch.Follow(pid);
        if (!pid || !watch.UntilSettled(t0 + kPatience)) return s;
        s.firstMs = double(watch.FirstPaint() - t0) / 1e6;
        s.settledMs = double(watch.LastPaint() - t0) / 1e6;
        s.peakMB = bench::PeakMB(pid);
        s.late = LateLibrariesMapped(pid);
        if (std::getenv("KIV_BENCH_DEBUG"))
            std::fprintf(stderr, "%s: first %.1f settled %.1f peak %.1f late '%s'\n",
                         args[0].c_str(), s.firstMs, s.settledMs, s.peakMB, s.late.c_str());
        return s;
    }
    Start RunToSettled(const bench::Args& args) {
        pid_t pid = 0;
        const Start s = Run(args, pid);
        bench::Stop(pid);
        return s;
    }
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

// False, and the benchmark skipped, when the X server is not there.
bool ScreenUp(benchmark::State& state) {
    if (TheScreen().why.empty()) return true;
    state.SkipWithError(TheScreen().why.c_str());
    return false;
}

void MakeLargeTree(const std::string& path) {
    bench::MakeLargeTree(path, 100, 96, 10 * 1024 * 1024);
    PackDatastructure(path);
}

const std::string& LargeTree() {
    if (g_tree.empty()) MakeLargeTree(g_tree = g_root + "home/Large.kiv");
    return g_tree;
}

void BM_XStartLargeTree(benchmark::State& state) {
    if (!ScreenUp(state)) return;
    Screen& screen = TheScreen();
    const bench::Args kiv = {g_bin + "kiv", LargeTree()};
    const bench::Args plain = {g_self, "--plain-window", LargeTree()};
    // The first start seeds the program folder; both warm the caches.
    screen.RunToSettled(kiv);
    screen.RunToSettled(plain);
    std::vector<double> kivFirst, kivSettled, plainFirst, plainSettled;
    double kivPeak = 0, plainPeak = 0;
    std::string late;
    for (auto _ : state) {
        const Start k = screen.RunToSettled(kiv);
        const Start p = screen.RunToSettled(plain);
        if (k.settledMs < 0 || p.settledMs < 0) {
            state.SkipWithError(k.settledMs < 0 ? "the program did not paint"
                                                : "the plain window did not paint");
            return;
        }
        state.SetIterationTime(k.settledMs / 1000.0);
        kivFirst.push_back(k.firstMs);
        kivSettled.push_back(k.settledMs);
        plainFirst.push_back(p.firstMs);
        plainSettled.push_back(p.settledMs);
        kivPeak = std::max(kivPeak, k.peakMB);
        plainPeak = std::max(plainPeak, p.peakMB);
        if (!k.late.empty()) late = k.late;
    }
    state.counters["kiv_first_ms"] = bench::Median(kivFirst);
    state.counters["kiv_settled_ms"] = bench::Median(kivSettled);
    state.counters["plain_first_ms"] = bench::Median(plainFirst);
    state.counters["plain_settled_ms"] = bench::Median(plainSettled);
    state.counters["settled_ratio"] = bench::Median(kivSettled) / bench::Median(plainSettled);
    state.counters["kiv_peak_MB"] = kivPeak;
    state.counters["plain_peak_MB"] = plainPeak;
    state.SetLabel(late.empty() ? "no GL or WebEngine library at settle" : "mapped: " + late);
}
// 21 pairs: on a shared virtual machine single starts vary by 10 ms and more.
BENCHMARK(BM_XStartLargeTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The address box where the program last reported it, or false.
bool ReportedCentre(const std::string& report, const std::string& name, int& x, int& y) {
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string n;
        int w = 0, h = 0;
        if (words >> n >> x >> y >> w >> h && n == name && w > 0 && h > 0) {
            x += w / 2;
            y += h / 2;
            return true;
        }
    }
    return false;
}

void BM_XBrowserAfterStart(benchmark::State& state) {
    if (!ScreenUp(state)) return;
    Screen& screen = TheScreen();
    LoopbackPage page(
        "<html><head><title>Loopback Page</title></head><body><h1>Hello</h1></body></html>");
    if (!page.Start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    const std::string report = g_root + "geometry";
    for (auto _ : state) {
        ::unlink(report.c_str());
        pid_t pid = 0;
        const Start s =
            screen.Run({g_bin + "kiv", LargeTree()}, pid, {"KIV_REPORT_GEOMETRY=" + report});
        const Window w = screen.watch.MainWindow();
        const char* fault = nullptr;
        double shownMs = -1, pageMs = -1;
        if (s.settledMs < 0) fault = "the program did not paint";
        else if (!s.late.empty()) fault = "a GL or WebEngine library was mapped at start";
        if (!fault) {
            screen.Xdotool({"windowactivate", "--sync", std::to_string(w)});
            const int64_t t0 = NowNanoseconds();
            screen.watch.Follow(pid);
            screen.Xdotool({"key", "ctrl+shift+b"});
            const bool shown = screen.watch.PumpUntil(
                [&] {
                    return screen.watch.LastPaint() >= 0 &&
                           NowNanoseconds() - screen.watch.LastPaint() >= kQuiet &&
                           bench::Mapped(pid, "libQt6WebEngineCore");
                },
                t0 + kPatience);
            if (!shown) fault = "the browser was not shown";
            else shownMs = double(screen.watch.LastPaint() - t0) / 1e6;
        }
        int x = 0, y = 0;
        if (!fault) {
            screen.watch.PumpUntil([&] { return ReportedCentre(report, "cbxBrowser", x, y); },
                                   NowNanoseconds() + kPatience);
            if (!ReportedCentre(report, "cbxBrowser", x, y)) fault = "no address box reported";
        }
        if (!fault) {
            screen.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
            screen.Xdotool({"key", "ctrl+a"});
            screen.Xdotool({"type", "--delay", "5", page.Url()});
            const int64_t t1 = NowNanoseconds();
            screen.Xdotool({"key", "Return"});
            if (!screen.watch.PumpUntil([&] { return screen.watch.Titled("KIV:> Loopback Page"); },
                                        t1 + kPatience))
                fault = "the page's title did not come";
            else pageMs = double(NowNanoseconds() - t1) / 1e6;
        }
        bench::Stop(pid);
        if (fault) {
            state.SkipWithError(fault);
            return;
        }
        state.SetIterationTime(shownMs / 1000.0);
        state.counters["start_settled_ms"] = s.settledMs;
        state.counters["browser_shown_ms"] = shownMs;
        state.counters["page_title_ms"] = pageMs;
        state.counters["pages_served"] = page.Served();
    }
}
BENCHMARK(BM_XBrowserAfterStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace kiv

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--plain-window") == 0)
        return kiv::bench::RunPlainWindow(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--make-large-tree") == 0) {
        kiv::MakeLargeTree(argv[2]);
        return 0;
    }
    kiv::g_self = kiv::bench::SelfPath();
    kiv::g_root = kiv::bench::MakeRunFolder();
    if (kiv::g_self.empty() || kiv::g_root.empty()) return 2;
    kiv::g_bin = kiv::bench::ProgramsFolder(kiv::g_self);
    for (const char* d : {"home/", "data/", "run/"}) kiv::MakeDirs(kiv::g_root + d);
    ::chmod((kiv::g_root + "run").c_str(), 0700);
    // The started programs inherit these: no running KIV and no user's files are touched.
    ::setenv("XDG_DATA_HOME", (kiv::g_root + "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (kiv::g_root + "run").c_str(), 1);
    ::setenv("KIV_HOME", (kiv::g_root + "home/").c_str(), 1);
    ::unsetenv("KIV_REPORT_PAINT");
    ::unsetenv("KIV_REPORT_GEOMETRY");
    return kiv::bench::RunBenchmarks(argc, argv, kiv::g_root);
}
