// A later start whose file the running instance did not take, on a real X server with a
// window manager: the box that says so stays above windows mapped after it, and the start
// ends with a status a launcher or script can test.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/mainwindow/X11Program.h"

namespace {

using kiv::test::PollUntil;

class X11HandOver : public kiv::test::X11Program {
protected:
    void SetUp() override {
        X11Program::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(QStandardPaths::findExecutable("xprop").isEmpty())
            << "xprop is missing; run scripts/install-deps";
    }
    void TearDown() override {
        if (lock_ >= 0) ::close(lock_);
        X11Program::TearDown();
    }
    // The client windows, bottom first, as the window manager stacks them.
    QStringList Stacking() {
        const QString line = Run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        QStringList ids;
        for (const QString& id : line.section('#', 1).split(',', Qt::SkipEmptyParts))
            ids << QString::number(id.trimmed().toULongLong(nullptr, 16));
        return ids;
    }

    int lock_ = -1;
};

}  // namespace

// An instance that holds the lock but never takes the file (stopped, hung): after its
// patience the later start names the file in a box. A window mapped after the box does not
// cover it, and the start ends with a failure status once the box is closed.
TEST_F(X11HandOver, TheRefusedStartsBoxStaysAboveAndItExitsWithAFailure) {
    // The lock a running instance holds, in the runtime folder the fixture gives its programs.
    const std::string lock = runtime_->path().toStdString();
    lock_ = ::open((lock + "/MYPROGRAM_CHECKEXIST").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(::flock(lock_, LOCK_EX | LOCK_NB), 0);
    const std::string file = env.Dir() + "notes.kiv";
    kiv::wintest::MakeJoined(file, "notes");

    QProcess& later = Start(Kiv(), {QString::fromStdString(file)});
    // The later start's patience with a first instance that does not answer is a minute.
    QString box;
    ASSERT_TRUE(PollUntil(
        [&] {
            box = Run("xdotool", {"search", "--onlyvisible", "--name", "^Warning$"})
                      .trimmed()
                      .section('\n', 0, 0);
            return !box.isEmpty();
        },
        180000))
        << later.readAllStandardError().toStdString();
    EXPECT_EQ(later.state(), QProcess::Running);

    // Another window maps now, as the held instance's main window would when it goes on.
    QProcess& other = Start(kivclip_, {"plain-target"});
    WaitForReady(other);
    const QString otherId = WindowId("kivclip plain target");
    ASSERT_FALSE(otherId.isEmpty());
    QStringList order;
    EXPECT_TRUE(PollUntil([&] {
        order = Stacking();
        return order.contains(otherId) && order.contains(box);
    }));
    EXPECT_GT(order.indexOf(box), order.indexOf(otherId))
        << "the box is covered: " << order.join(' ').toStdString();
    const QString state = Run("xprop", {"-id", box, "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();

    // The user closes the box: the start ends and says the file was not opened.
    Run("xdotool", {"windowactivate", "--sync", box});
    Run("xdotool", {"key", "Return"});
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(later.exitCode(), 0) << "a refused start reports a failure";
    EXPECT_FALSE(kiv::FileExists(kiv::CardFileName(file))) << "the file was not opened";
}
