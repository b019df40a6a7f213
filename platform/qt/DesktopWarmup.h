#pragma once
// What the start reads of the desktop before its first paint, read on helper threads while
// the main thread builds what needs none of it: fontconfig's configuration and font caches
// (about 3 ms, from before the application object exists), then the icon theme (the first
// themed icon parses the theme's index, thousands of lines for hicolor) and the MIME cache;
// beside them the image-format plugins (the first image read from a file or resource asks
// each plugin whether it knows the bytes, loading them all). The session bus is not probed
// here: without a bus address libdbus forks to start a program, and a child forked while
// these threads allocate can hang before its exec (seen under AddressSanitizer), and the
// start with it.
#include <future>
#include <thread>

namespace kiv {

class DesktopWarmup {
public:
    // Starts with fontconfig, which needs no application object.
    DesktopWarmup();
    // Joins when not joined yet.
    ~DesktopWarmup();
    DesktopWarmup(const DesktopWarmup&) = delete;
    DesktopWarmup& operator=(const DesktopWarmup&) = delete;

    // The application object exists: the icon theme and the MIME database follow, and the
    // image-format plugins are loaded beside them.
    void ApplicationMade();
    // Waits for the reading. The icon theme's loader is not locked against a second thread:
    // call this before anything on the main thread asks for a themed or a style's icon.
    void Join();

private:
    std::promise<bool> application_;
    bool told_ = false;
    std::thread thread_;
    std::thread imageFormats_;
};

}  // namespace kiv
