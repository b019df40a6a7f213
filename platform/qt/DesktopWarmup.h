#pragma once
// The desktop's icon theme and MIME database, read on a helper thread while the start builds
// what needs neither. The first themed icon parses the theme's index (thousands of lines for
// hicolor) and the first file type reads the MIME cache; here both are done beside the main
// thread instead of in front of the first paint.
#include <thread>

namespace kiv {

class DesktopWarmup {
public:
    // Starts the reading; the application object must exist.
    DesktopWarmup();
    // Joins when not joined yet.
    ~DesktopWarmup();
    DesktopWarmup(const DesktopWarmup&) = delete;
    DesktopWarmup& operator=(const DesktopWarmup&) = delete;

    // Waits for the reading. The icon theme's loader is not locked against a second thread:
    // call this before anything on the main thread asks for a themed or a style's icon.
    void Join();

private:
    std::thread thread_;
};

}  // namespace kiv
