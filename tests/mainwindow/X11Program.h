#pragma once
// The program itself on a real X server with a window manager: started as a user starts
// it, driven with xdotool, and its files read back with kivtree.
#include <signal.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <string>

#include "tests/dragdrop/X11Fixture.h"
#include "tests/mainwindow/WindowFixture.h"

namespace kiv::test {

class X11Program : public X11Fixture {
protected:
    void SetUp() override {
        X11Fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"openbox", "xdotool"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
                << tool << " is missing; run scripts/install-deps";
        bin_ = QFileInfo(kivclip_).absolutePath();
        ASSERT_TRUE(QFileInfo::exists(Kiv())) << Kiv().toStdString();
        ASSERT_NO_FATAL_FAILURE(StartWindowManager());
    }

    QString Kiv() const { return bin_ + "/kiv"; }
    // The id of the first shown window with the title, waiting up to ten seconds for it.
    QString WindowId(const QString& title, int tries = 100) {
        for (int i = 0; i < tries; ++i) {
            const QString ids =
                Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).trimmed();
            if (!ids.isEmpty()) return ids.split('\n').first();
            QThread::msleep(100);
        }
        return {};
    }
    bool Shown(const QString& title) { return !WindowId(title, 3).isEmpty(); }
    // Keys, Type and Activate pause after sending; the functions below send and return, and
    // the test then waits for what was sent to show (a window gone, a file written, the
    // program ended).
    void Keys(const QStringList& keys) {
        Run("xdotool", QStringList{"key", "--delay", "150"} + keys);
        QThread::msleep(500);
    }
    void Type(const QString& text) {
        Run("xdotool", {"type", "--delay", "60", text});
        QThread::msleep(300);
    }
    void Activate(const QString& id) {
        Run("xdotool", {"windowactivate", "--sync", id});
        QThread::msleep(300);
    }
    // The keys, in order: the X server has them when this returns (xdotool ends with a
    // round trip), so keys sent later reach the program after them.
    void Press(const QStringList& keys) {
        Run("xdotool", QStringList{"key", "--delay", "150"} + keys);
    }
    void TypeText(const QString& text) { Run("xdotool", {"type", "--delay", "60", text}); }
    // The window active, as the window manager has it, when this returns.
    void Focus(const QString& id) { Run("xdotool", {"windowactivate", "--sync", id}); }
    // Whether a window with the title is shown now, asked once.
    bool ShownNow(const QString& title) {
        return !Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"})
                    .trimmed()
                    .isEmpty();
    }
    // Waits until no window with the title is shown (the deadline only guards a hang).
    bool WaitUntilGone(const QString& title) {
        return PollUntil([&] { return !ShownNow(title); }, 30000);
    }
    // Waits until kivtree lists the datastructure so, the open pair as the program wrote it.
    bool WaitForDump(const std::string& path, const std::string& expected,
                     const QString& form = {}) {
        return PollUntil([&] { return Dump(path, form) == expected; }, 30000);
    }
    // The keys, then File > Exit from the keyboard: the program ends after every key and
    // click before it was handled, and it stores its files on the way.
    void ExitAfterTheKeys(QProcess& kiv, const QStringList& keys = {}) {
        Press(keys + QStringList{"alt+f", "Up", "Return"});
        ASSERT_TRUE(kiv.waitForFinished(30000)) << "the program did not end";
    }
    // The program, writing its geometry report to geometry_ each time its drawing settles.
    QProcess& StartReporting(const QStringList& args = {}) {
        qputenv("KIV_REPORT_GEOMETRY", geometry_.toLocal8Bit());
        QProcess& p = Start(Kiv(), args);
        qunsetenv("KIV_REPORT_GEOMETRY");
        return p;
    }
    // Waits until a program started reporting has drawn its windows and drawing has settled:
    // its first report is written then.
    bool WaitUntilDrawn() {
        return PollUntil([&] { return QFileInfo::exists(geometry_); }, 30000);
    }
    void Stop(QProcess& kiv) {
        ::kill(pid_t(kiv.processId()), SIGTERM);
        ASSERT_TRUE(kiv.waitForFinished(15000));
    }
    // kivtree dump of a closed datastructure, with "--cards" or "--marks" when asked.
    std::string Dump(const std::string& path, const QString& form = {}) {
        QStringList args{"dump"};
        if (!form.isEmpty()) args << form;
        args << QString::fromStdString(path);
        return Run(bin_ + "/kivtree", args).toStdString();
    }

    QString bin_;
    TestEnvironment env;
    QString geometry_ = QString::fromStdString(env.Dir() + "geometry");
};

}  // namespace kiv::test
