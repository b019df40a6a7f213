// The program itself on a real X server with a window manager (openbox), with automatic
// viewing switched on from the Launch menu: moving onto a topic whose one link is a page
// on loopback shows it in the window's browser (the engine loaded then, not at start), the
// page's title in the window caption;
// moving onto a topic whose link is an executable script starts nothing. The first Browser
// command keeps the main window (the same X window before and after), and the page in it
// takes the keys typed into it while the window's shortcuts still work.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/qt/TestHarness.h"
#include "tests/FileOpens.h"
#include "tests/mainwindow/LoopbackHttp.h"
#include "tests/mainwindow/X11Program.h"

namespace {

class X11Browser : public kiv::test::X11Program {
protected:
    void SetUp() override {
#ifndef KIV_WEBENGINE
        GTEST_SKIP() << "built without Qt WebEngine (the sanitizer build leaves it out: its "
                        "Chromium trips AddressSanitizer at start)";
#endif
        X11Program::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(QStandardPaths::findExecutable("python3").isEmpty())
            << "python3 is missing; run scripts/install-deps";
    }

    // Runs kivtree with the input on its standard input.
    void KivTree(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.start(bin_ + "/kivtree", args);
        ASSERT_TRUE(p.waitForStarted(5000));
        p.write(input);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // Whether a visible window has exactly that title, within the time.
    bool WindowTitled(const QString& title, int ms) {
        QElapsedTimer t;
        t.start();
        do {
            if (!Run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"})
                     .trimmed()
                     .isEmpty())
                return true;
            QThread::msleep(100);
        } while (t.elapsed() < ms);
        return false;
    }

    void Click(const QPoint& at) {
        Run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
        Run("xdotool", {"click", "1"});
    }
    // An address typed over what the box holds; Return is the caller's.
    void TypeAddress(const QPoint& box, const QString& url) {
        Click(box);
        Run("xdotool", {"key", "ctrl+a"});
        Run("xdotool", {"type", "--delay", "20", url});
    }
    // A row of the first panel where the program reports it, in a report written after the
    // moment given (the layout may have changed before it), waiting for the report.
    QPoint FirstPanelRow(int row, const QDateTime& writtenAfter = {}) {
        QRect r;
        kiv::test::PollUntil(
            [&] {
                if (writtenAfter.isValid() && QFileInfo(geometry_).lastModified() <= writtenAfter)
                    return false;
                r = kiv::test::ReportedGeometry(geometry_, "sgdFirst/row" + QString::number(row));
                return !r.isEmpty();
            },
            30000);
        EXPECT_FALSE(r.isEmpty()) << "row " << row << " is not in the geometry report";
        return r.center();
    }

    // The program, reporting where its widgets are on the screen (geometry_).
    QProcess& StartProgram() { return StartReporting(); }
    // Waits until the program's report shows the widget (or, with shown false, a report
    // without it).
    bool WaitForReported(const QString& name, bool shown) {
        return kiv::test::PollUntil(
            [&] { return kiv::test::ReportedGeometry(geometry_, name).isEmpty() != shown; }, 30000);
    }
    // Where the program reports the widget, in a report written after the moment given.
    QRect ReportedAfter(const QString& name, const QDateTime& writtenAfter) {
        QRect r;
        kiv::test::PollUntil(
            [&] {
                if (QFileInfo(geometry_).lastModified() <= writtenAfter) return false;
                r = kiv::test::ReportedGeometry(geometry_, name);
                return !r.isEmpty();
            },
            30000);
        return r;
    }
    // The program on the datastructure "a b", its main window active, given the Browser
    // command: the program, its main window and where the address box is.
    void StartWithBrowserBar(QProcess*& kiv, QString& window, QRect& box) {
        const QString db = QString::fromStdString(env.Dir() + "FirstKivDB.kiv");
        KivTree({"make", db, "a b"});
        KivTree({"pack", db});
        kiv = &StartProgram();
        window = ActiveMainWindow();
        ASSERT_FALSE(window.isEmpty()) << kiv->readAllStandardError().toStdString();
        const QDateTime beforeBar = QDateTime::currentDateTime();
        Run("xdotool", {"key", "ctrl+shift+b"});
        box = ReportedAfter("cbxBrowser", beforeBar);
        ASSERT_FALSE(box.isEmpty()) << "the address box is not in the geometry report";
    }
    // The program's main window once it is shown, made active; empty when it did not come.
    QString ActiveMainWindow() {
        if (!WindowTitled("KIV - FirstKivDB.kiv", 15000)) return {};
        const QString window =
            Run("xdotool", {"search", "--onlyvisible", "--name", "^KIV - FirstKivDB.kiv$"})
                .trimmed();
        Run("xdotool", {"windowactivate", "--sync", window});
        return window;
    }
};

TEST_F(X11Browser, AutoviewShowsTheLoopbackPageAndStartsNoScript) {
    const std::string home = env.Dir();
    kiv::MakeDirs(home + "web/");
    kiv::WriteFileAtomic(home + "web/page.html",
                         "<html><head><title>Loopback Page</title></head>"
                         "<body><h1>Hello from loopback</h1></body></html>");
    kiv::test::LoopbackHttp http;
    ASSERT_TRUE(http.Start(QString::fromStdString(home + "web")));
    const QString marker = QString::fromStdString(home + "marker");
    const std::string script = home + "run.sh";
    kiv::WriteFileAtomic(script, "#!/bin/sh\ntouch '" + marker.toStdString() + "'\n");
    QFile::setPermissions(QString::fromStdString(script),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString db = QString::fromStdString(home + "FirstKivDB.kiv");
    KivTree({"make", db, "start web script"});
    KivTree({"setcard", db, "1", "4"}, (http.Url("page.html") + "\x01Loopback\r\n").toUtf8());
    KivTree({"setcard", db, "2", "4"}, QByteArray::fromStdString(script + "\x01run\r\n"));
    KivTree({"pack", db});

    QProcess& kiv = StartProgram();
    const QString window = ActiveMainWindow();
    ASSERT_FALSE(window.isEmpty()) << kiv.readAllStandardError().toStdString();
    // Launch > Autoview in Internal Browser, the menu's first item: the menu shows, and once
    // it is gone the item was chosen.
    Run("xdotool", {"key", "--window", window, "alt+l"});
    ASSERT_TRUE(WaitForReported("Launch1", true)) << "the Launch menu did not show";
    Run("xdotool", {"key", "--window", window, "Return"});
    ASSERT_TRUE(WaitForReported("Launch1", false)) << "the Launch menu stayed";

    // The engine is loaded by the first page, not at start.
    auto engineMapped = [&kiv] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(kiv.processId()));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    };
    EXPECT_FALSE(engineMapped()) << "the program started without the browser engine";

    // The first panel's rows "start", "web", "script", where the program has them.
    Click(FirstPanelRow(1));
    EXPECT_TRUE(WindowTitled("KIV:> Loopback Page", 20000))
        << "the page's title in the caption within the delay and the load";
    EXPECT_TRUE(engineMapped());

    kiv::test::FileOpens scriptOpens(script);
    ASSERT_TRUE(scriptOpens.Watching());
    Click(FirstPanelRow(2, QDateTime::currentDateTime()));
    // The pane closes where the program decides what the row's link is; a start of the
    // script would have run it (the system opens it to run it) by then: then its mark comes.
    EXPECT_TRUE(WindowTitled("KIV - FirstKivDB.kiv", 30000)) << "the browser pane closed";
    if (scriptOpens.Count() > 0) kiv::test::PollUntil([&] { return QFile::exists(marker); });
    EXPECT_FALSE(QFile::exists(marker)) << "the script was not started";
    EXPECT_EQ(kiv.state(), QProcess::Running);
}

TEST_F(X11Browser, AnAddressTypedIntoTheBoxAndReturnLoadsThePageOnce) {
    const std::string home = env.Dir();
    kiv::MakeDirs(home + "web/");
    kiv::WriteFileAtomic(home + "web/page.html",
                         "<html><head><title>Typed Page</title></head><body>one</body></html>");
    kiv::WriteFileAtomic(home + "web/next.html",
                         "<html><head><title>Next Page</title></head><body>two</body></html>");
    kiv::test::LoopbackHttp http;
    ASSERT_TRUE(http.Start(QString::fromStdString(home + "web")));
    QProcess* kiv = nullptr;
    QString window;
    QRect shown;
    ASSERT_NO_FATAL_FAILURE(StartWithBrowserBar(kiv, window, shown));
    const QPoint box = shown.center();
    // Two addresses one after the other: the second is typed only once the first page is
    // on show, so a second load of the first would have been asked for before it.
    const struct {
        QString page, title;
    } loads[] = {{"page.html", "Typed Page"}, {"next.html", "Next Page"}};
    for (const auto& load : loads) {
        TypeAddress(box, http.Url(load.page));
        Run("xdotool", {"key", "Return"});
        EXPECT_TRUE(WindowTitled("KIV:> " + load.title, 30000))
            << "the caption names the page: " << load.title.toStdString();
    }
    EXPECT_EQ(http.Requests("GET", "page.html"), 1) << "one Return, one load";
    EXPECT_EQ(http.Requests("GET", "next.html"), 1);
    EXPECT_EQ(kiv->state(), QProcess::Running);
}

TEST_F(X11Browser, TheFirstBrowserCommandKeepsTheMainWindowAndThePageTakesItsKeys) {
    const std::string home = env.Dir();
    kiv::MakeDirs(home + "web/");
    // A field over the whole page: its focus and what is typed into it become the page's title.
    // The title comes with the page's load event, so the field is laid out by then.
    kiv::WriteFileAtomic(home + "web/page.html",
                         "<html><head><title>loading</title></head>"
                         "<body style='margin:0' onload='document.title=\"Kept Window\"'>"
                         "<textarea style='width:100vw;height:100vh' "
                         "onfocus='document.title=\"focused\"' "
                         "oninput='document.title=\"typed \"+this.value'></textarea>"
                         "</body></html>");
    kiv::test::LoopbackHttp http;
    ASSERT_TRUE(http.Start(QString::fromStdString(home + "web")));
    QProcess* kiv = nullptr;
    QString window;
    QRect box;
    ASSERT_NO_FATAL_FAILURE(StartWithBrowserBar(kiv, window, box));
    TypeAddress(box.center(), http.Url("page.html"));
    const QDateTime beforePage = QDateTime::currentDateTime();
    Run("xdotool", {"key", "Return"});
    ASSERT_TRUE(WindowTitled("KIV:> Kept Window", 30000)) << "the page's title in the caption";
    EXPECT_EQ(WindowId("KIV:> Kept Window"), window)
        << "the main window was destroyed and made anew by the first page";

    // A click into the page gives it the keys; the window's own shortcut still closes it.
    const QRect page = ReportedAfter("pnlWeb", beforePage);
    ASSERT_FALSE(page.isEmpty()) << "the page's pane is not in the geometry report";
    // The engine may let a click pass while it readies the new page for input: the click is
    // made again until the field says it has the focus.
    bool focused = false;
    for (int click = 0; click < 10 && !focused; ++click) {
        Click(page.center());
        focused = WindowTitled("KIV:> focused", 3000);
    }
    ASSERT_TRUE(focused) << "the click gave the page the focus";
    Run("xdotool", {"type", "--delay", "20", "xyz"});
    EXPECT_TRUE(WindowTitled("KIV:> typed xyz", 30000)) << "the keys reached the page";
    Run("xdotool", {"key", "ctrl+shift+b"});
    EXPECT_TRUE(WindowTitled("KIV - FirstKivDB.kiv", 30000)) << "the Browser command from the page";
    EXPECT_EQ(WindowId("KIV - FirstKivDB.kiv"), window);
    EXPECT_EQ(kiv->state(), QProcess::Running);
    // The page's window neither keeps the program from ending nor makes its end fail.
    ASSERT_NO_FATAL_FAILURE(Stop(*kiv));
    EXPECT_EQ(kiv->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kiv->exitCode(), 0);
}

}  // namespace
