#pragma once
// The opens of a file from now on, as the system reports them (inotify), for a test that waits
// until another thread or process has opened it so many times.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <string>

namespace kiv::test {

class FileOpens {
public:
    explicit FileOpens(const std::string& path) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        // Watching the closes too keeps two opens apart (equal events in a row are merged).
        watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE) >= 0;
    }
    ~FileOpens() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool Watching() const { return watching_; }
    // The opens seen so far.
    int Count() {
        alignas(inotify_event) char buf[4096];
        for (ssize_t got; (got = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                count_ += (e->mask & IN_OPEN) != 0;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return count_;
    }
    // Waits until n opens were seen (the deadline only guards a hang).
    bool WaitFor(int n, int ms = 30000) {
        QElapsedTimer t;
        t.start();
        while (Count() < n && watching_ && t.elapsed() < ms) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, int(ms - t.elapsed()));
        }
        return count_ >= n;
    }

private:
    int fd_;
    bool watching_ = false;
    int count_ = 0;
};

}  // namespace kiv::test
