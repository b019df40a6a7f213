#pragma once
// An X server of the test program's own: Xvfb chooses a free display and names it on its
// standard output (-displayfd 1), so test runs side by side never share or stop each
// other's server.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <memory>

namespace kiv::test {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // Starts Xvfb and waits until it names its display; false (Display() empty) when Xvfb
    // is not installed or did not come up within ten seconds.
    bool Start() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty()) return false;
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!server_.waitForStarted(5000)) return false;
        QByteArray out;
        while (!out.contains('\n') && server_.waitForReadyRead(10000))
            out += server_.readAllStandardOutput();
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok) display_ = ":" + QString::number(number);
        return ok;
    }
    // Starts openbox on this server and waits until it manages the screen, which it tells
    // by naming its check window on the root window. Empty when it does; otherwise what went
    // wrong, with what openbox said. A window manager that exits at once is started again
    // once; the minute's wait only guards against a hang on a busy machine.
    QString StartWindowManager() {
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (openbox.isEmpty()) return "openbox is missing; run scripts/install-deps";
        QString why;
        for (int attempt = 0; attempt < 2; ++attempt) {
            StopWindowManager();
            wm_ = std::make_unique<QProcess>();
            wm_->setProcessEnvironment(Environment());
            wm_->start(openbox, {"--sm-disable"});
            if (!wm_->waitForStarted(30000)) return "openbox did not start: " + wm_->errorString();
            const QDeadlineTimer deadline(60000);
            while (!deadline.hasExpired()) {
                if (WindowManagerNamed()) return {};
                if (wm_->state() == QProcess::NotRunning) break;
                wm_->waitForFinished(100);  // a pause that ends early if it exits
            }
            if (wm_->state() != QProcess::NotRunning)
                return "openbox did not manage the screen within a minute: " +
                       QString::fromUtf8(wm_->readAllStandardError());
            why = QString("openbox exited (code %1): ").arg(wm_->exitCode()) +
                  QString::fromUtf8(wm_->readAllStandardError());
        }
        return why;
    }
    void StopWindowManager() {
        if (wm_ && wm_->state() != QProcess::NotRunning) {
            wm_->terminate();
            if (!wm_->waitForFinished(5000)) wm_->kill();
            wm_->waitForFinished(1000);
        }
        wm_.reset();
    }
    bool WindowManagerRunning() const { return wm_ && wm_->state() == QProcess::Running; }

    void Stop() {
        StopWindowManager();
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) server_.kill();
            server_.waitForFinished(1000);
        }
        display_.clear();
    }
    // ":<n>", or empty while no server runs.
    const QString& Display() const { return display_; }

private:
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        return env;
    }
    bool WindowManagerNamed() const {
        QProcess xprop;
        xprop.setProcessEnvironment(Environment());
        xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        if (!xprop.waitForFinished(30000)) return false;
        return xprop.readAllStandardOutput().contains("window id");
    }

    QProcess server_;
    std::unique_ptr<QProcess> wm_;
    QString display_;
};

}  // namespace kiv::test
