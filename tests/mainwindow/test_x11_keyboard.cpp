// The program itself on a real X server with a window manager: the arrow keys move through
// a datastructure (the text card and the navigation path follow, and the Threads keep where
// the user stood), the navigation path's arrow buttons move as the keys do, Ctrl+Ins works
// from the caption editor, and a held key runs a once-per-press command once a hold.
#include <QElapsedTimer>
#include <QRegularExpression>

#include "engine/core/TreeText.h"
#include "tests/mainwindow/X11Program.h"

namespace {

class X11Keyboard : public kiv::test::X11Program {
protected:
    // The program on "FirstKivDB.kiv" made from the tree, its window active.
    QProcess& StartOn(std::string_view tree, const std::string& textOfSecond) {
        const std::string path = Path();
        kiv::MakeTreePair(path, tree);
        kiv::StoreTrailCardPair(path, "1", 2, textOfSecond);
        kiv::PackDatastructure(path);
        QProcess& kiv = Start(Kiv(), {});
        const QString id = WindowId("KIV - FirstKivDB.kiv");
        EXPECT_FALSE(id.isEmpty()) << kiv.readAllStandardError().toStdString();
        Focus(id);
        return kiv;
    }
    std::string Path() const { return env.Dir() + "FirstKivDB.kiv"; }
    // The centres of the navigation path's four arrow buttons (back, forth, up, down) that
    // the program reports on the screen.
    std::vector<QPoint> ArrowButtons() {
        std::vector<QPoint> found;
        for (const char* name : {"btnBack", "btnForth", "btnUp", "btnDown"}) {
            const QRect r = kiv::test::ReportedGeometry(geometry_, QString::fromLatin1(name));
            if (!r.isEmpty()) found.push_back(r.center());
        }
        return found;
    }
};

TEST_F(X11Keyboard, ArrowKeysAndTheArrowButtonsMoveThroughTheDatastructure) {
    {
        QProcess& kiv = StartOn("a(a1) b(b1 b2) c", "text of b");
        // Down to "b", Right into the second panel ("b1"), Down to "b2".
        ASSERT_NO_FATAL_FAILURE(ExitAfterTheKeys(kiv, {"Down", "Right", "Down"}));
    }
    EXPECT_EQ(Dump(Path(), "--marks"), "Threads\n  0. b / b2\nQuickJumps\n");
    {
        QProcess& kiv = StartReporting();
        ASSERT_FALSE(WindowId("KIV - FirstKivDB.kiv").isEmpty());
        Focus(WindowId("KIV - FirstKivDB.kiv"));
        ASSERT_TRUE(WaitUntilDrawn());
        const std::vector<QPoint> arrows = ArrowButtons();
        ASSERT_EQ(arrows.size(), 4u) << "the arrow buttons are not on the screen";
        // Up, as the key: from "b2" to "b1".
        Run("xdotool", {"mousemove", QString::number(arrows[2].x()), QString::number(arrows[2].y()),
                        "click", "1"});
        ASSERT_NO_FATAL_FAILURE(ExitAfterTheKeys(kiv));
    }
    EXPECT_EQ(Dump(Path(), "--marks"), "Threads\n  0. b / b1\nQuickJumps\n");
}

TEST_F(X11Keyboard, CtrlInsInTheCaptionEditorInsertsBeforeTheTopicEdited) {
    QProcess& kiv = StartOn("a b", "text");
    // Down to "b", Return for the caption editor, "2" after its caption, then Insert
    // Before, a caption for the new topic, and Esc.
    ASSERT_NO_FATAL_FAILURE(
        ExitAfterTheKeys(kiv, {"Down", "Return", "End", "2", "ctrl+Insert", "n", "Escape"}));
    EXPECT_EQ(Dump(Path()), "a\nn\nb2\n");
}

// A key held as a user holds it: down, several repeats of the server's own, up. A second
// client listening to the window's keys (xev) sees the repeats the server sent, so each
// hold spans several of them however busy the machine is. Each hold runs its command once.
class X11HeldKeys : public X11Keyboard {
protected:
    void SetUp() override {
        X11Keyboard::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"xset", "xev"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
                << tool << " is missing; run scripts/install-deps";
    }
    // The program on the tree, with xev listening to its window's keys and properties.
    QProcess& StartHolding(std::string_view tree, const std::string& textOfSecond = "") {
        QProcess& kiv = StartOn(tree, textOfSecond);
        window_ = WindowId("KIV - FirstKivDB.kiv");
        xev_ = &Start("xev", {"-id", window_, "-event", "keyboard", "-event", "property"});
        report_.clear();
        marks_ = 0;
        return kiv;
    }
    // The server repeats keys only during the holds: a key typed after them (the exit's) is
    // one press however late its release comes on a loaded machine.
    void Hold(const QString& keys, int times) {
        // 150 ms before the first repeat, then 40 a second.
        Run("xset", {"r", "on"});
        Run("xset", {"r", "rate", "150", "40"});
        HoldWithRepeats(keys, times);
        Run("xset", {"r", "off"});
    }

private:
    void HoldWithRepeats(const QString& keys, int times) {
        const QStringList parts = keys.split('+');
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(Mark()) << "xev does not listen";
            Run("xdotool", {"keydown", keys});
            // The press and three repeats: xev selected the window's events before the mark.
            EXPECT_TRUE(WaitForPressesSinceTheMark(parts.last(), 4)) << "no repeats came";
            // The key itself comes up first, then its modifiers.
            Run("xdotool", {"keyup", parts.last()});
            if (parts.size() > 1)
                Run("xdotool", {"keyup", parts.mid(0, parts.size() - 1).join('+')});
        }
    }
    // The mark's property name, one for each.
    QByteArray Mark(int n) const { return "KIV_TEST_MARK_" + QByteArray::number(n); }
    // A property set on the window after everything sent before: once xev tells it, it has
    // told every key event before it. Set again until told: xev may not listen yet.
    bool Mark() {
        const QByteArray name = Mark(++marks_), told = "(" + name + ")";
        QElapsedTimer t;
        t.start();
        while (!report_.contains(told) && t.elapsed() < 30000) {
            Run("xprop", {"-id", window_, "-f", name, "8s", "-set", name, "mark"});
            if (xev_->waitForReadyRead(100)) report_ += xev_->readAllStandardOutput();
        }
        return report_.contains(told);
    }
    bool WaitForPressesSinceTheMark(const QString& key, int n) {
        return WaitForReport([&] {
            const qsizetype mark = report_.lastIndexOf("(" + Mark(marks_) + ")");
            static const QRegularExpression press(QStringLiteral(
                R"(KeyPress event[^\n]*\n[^\n]*\n[^\n]*keysym 0x[0-9a-f]+, (\w+)\))"));
            int presses = 0;
            for (const auto& m : press.globalMatch(QString::fromLatin1(report_.mid(mark))))
                presses += m.captured(1).compare(key, Qt::CaseInsensitive) == 0;
            return presses >= n;
        });
    }
    // Reads xev's report until done() holds (the deadline only guards a hang).
    template <class Done>
    bool WaitForReport(Done done) {
        for (report_ += xev_->readAllStandardOutput(); !done();
             report_ += xev_->readAllStandardOutput())
            if (!xev_->waitForReadyRead(30000)) return false;
        return true;
    }
    QString window_;
    QProcess* xev_ = nullptr;
    QByteArray report_;
    int marks_ = 0;
};

TEST_F(X11HeldKeys, AHeldDelDeletesOneTopicAHold) {
    // In the first panel, and in the second (Right moves there) with branches.
    const struct {
        const char* tree;
        QStringList keys;
        const char* left;
    } cases[] = {{"a(a1) b(b1) c d e f g", {}, "f\ng\n"},
                 {"p(a(a1) b(b1) c d e f g) q", {"Right"}, "p\n  f\n  g\nq\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        QProcess& kiv = StartHolding(c.tree, "text");
        if (!c.keys.isEmpty()) Run("xdotool", QStringList{"key"} + c.keys);
        Hold("Delete", 5);
        // Each delete is stored when its key is handled; the exit's keys go to an idle window.
        EXPECT_TRUE(WaitForDump(Path(), c.left)) << Dump(Path());
        ExitAfterTheKeys(kiv);
        EXPECT_EQ(Dump(Path()), c.left) << "five holds, five topics";
    }
}

TEST_F(X11HeldKeys, AHeldDownOnTheLastRowInsertsOneTopicAHold) {
    QProcess& kiv = StartHolding("a b");
    Run("xdotool", {"key", "Down"});
    Hold("Down", 5);
    EXPECT_TRUE(WaitForDump(Path(), "a\nb\n\n\n\n\n\n")) << Dump(Path());
    ExitAfterTheKeys(kiv);
    EXPECT_EQ(Dump(Path()), "a\nb\n\n\n\n\n\n") << "five holds, five new topics";
}

TEST_F(X11HeldKeys, AHeldCloneKeyMakesOneCloneAHold) {
    // A topic with children can be cloned.
    QProcess& kiv = StartHolding("a(x) b");
    Hold("ctrl+shift+l", 3);
    ExitAfterTheKeys(kiv);
    const QStringList lines = QString::fromStdString(Dump(Path())).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count("a [clone]"), 4)
        << "three holds, three clones: " << lines.join('|').toStdString();
    EXPECT_EQ(lines.count("b"), 1);
}

}  // namespace
