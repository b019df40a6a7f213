// A command of the window is one transaction: a key move whose commit fails at any write of
// the pair leaves the files as they were, is told in one box, and the window shows what is
// stored again.
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "engine/core/NestFunctions.h"
#include "engine/core/TreeText.h"
#include "platform/core/KivError.h"
#include "platform/core/Transaction.h"
#include "tests/mainwindow/WindowFixture.h"

namespace kiv::wintest {

namespace {

class CommandTransactions : public PanelsWindow {
protected:
    void TearDown() override {
        SetJournalStepHook(nullptr);
        PanelsWindow::TearDown();
    }
    std::string Tree() { return DumpTree(f->Pair().Outline.get(), f->Pair().Cards.get()); }
    std::vector<std::string> Shown() {
        std::vector<std::string> rows;
        for (int r = 0; r < p1->Nester->RowCount(); ++r) rows.push_back(p1->Nester->Caption(r));
        return rows;
    }
    // Alt+Down as the keyboard sends it, to the focus widget.
    void AltDown() {
        QWidget* focus = QApplication::focusWidget();
        for (bool press : {true, false})
            QTest::simulateEvent(focus ? focus : p1, press, Qt::Key_Down, Qt::AltModifier,
                                 QString(), false);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(CommandTransactions, AMoveWhoseWriteFailsIsTakenBackToldOnceAndShownAsStored) {
    const std::string before = "a\nb\nc\nd\n", after = "a\nc\nb\nd\n";
    bool passed = false;
    int failedPositions = 0;
    for (int n = 0; !passed && n < 20; ++n) {
        SCOPED_TRACE(n);
        Open("a b c d");
        ClickRow(p1, 1);
        p1->setFocus();
        QCoreApplication::processEvents();
        Dialogs().Clear();
        int writes = 0;
        SetJournalStepHook([&](std::string_view step) {
            if (step == "pair:write" && writes++ == n)
                throw EFileError("Cannot write", "FirstKivDB.kiv", 5);
        });
        AltDown();
        SetJournalStepHook(nullptr);
        passed = writes <= n;  // the commit had fewer writes: it went through
        if (!passed) ++failedPositions;
        EXPECT_EQ(Tree(), passed ? after : before);
        EXPECT_EQ(Dialogs().MessageTexts().size(), passed ? 0 : 1) << "told once";
        const std::vector<std::string> a{"a", "b", "c", "d"}, b{"a", "c", "b", "d"};
        EXPECT_EQ(Shown(), passed ? b : a) << "the window shows what is stored";
        EXPECT_FALSE(FileExists(JournalPathOf(Home() + "FirstKivDB.kiv")));
        Stop();
    }
    EXPECT_TRUE(passed);
    EXPECT_GT(failedPositions, 0) << "the key's writes went through the commit";
}

}  // namespace

}  // namespace kiv::wintest
