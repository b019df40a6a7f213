// A command of the window is one transaction: a key move whose commit fails at any write of
// the pair leaves the files as they were, is told in one box, and the window shows what is
// stored again.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/core/NestFunctions.h"
#include "engine/core/TreeText.h"
#include "platform/core/KivError.h"
#include "platform/core/Transaction.h"
#include "dialogs/AddUrlLinkWindow.h"
#include "dialogs/RecycledBinWindow.h"
#include "mainwindow/graphiccard/GraphicCard.h"
#include "mainwindow/launch/LaunchCard.h"
#include "mainwindow/MainHelpers.h"
#include "mainwindow/layouts/Layouts.h"
#include "engine/core/Cards.h"
#include "engine/core/RecycledBin.h"
#include "mainwindow/topics/TopicCommands.h"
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

// ---- every write position of the commands that insert, copy and drop for good ----

// The stored state read as the next program reads it: the tree with its cards, then the
// Recycled Bin's and the lost branches' cards.
std::string StoredState(BlockFile* outline, BlockFile* cards) {
    TDBCards db;
    db.SetCardFile(cards);
    db.LoadDirAddress();
    std::string recycled, lost;
    db.ReadCard(kDBCardRecycled, recycled);
    db.ReadCard(kDBCardLostBin, lost);
    // The pictures' cards, which the dump leaves out.
    TCards c;
    c.SetCardFile(cards);
    std::string pictures;
    std::function<void(uint32_t, int)> walk = [&](uint32_t nest, int depth) {
        TItemArray items;
        ReadNestItems(outline, nest, items);
        for (const TNestItem& it : items) {
            std::string card;
            if (it.CardDir) c.ReadCard(kCardGraphic, it.CardDir, card);
            pictures += card + "\n";
            if (depth < 8) walk(it.ChildNest, depth + 1);
        }
    };
    walk(ReadRootNest(outline), 0);
    return DumpTree(outline, cards, true) + "--- bin\n" + recycled + "--- lost\n" + lost +
           "--- pictures\n" + pictures;
}

// A copy of the open pair and of the journal beside it, as a machine dying at that moment
// leaves them, read back after the recovery of the next open.
class TKilledCopy {
public:
    explicit TKilledCopy(std::string dir) : dir_(std::move(dir)) {}
    void Take(const std::string& kiv) {
        const std::string to = dir_ + "killed.kiv";
        ::unlink(JournalPathOf(to).c_str());
        WriteFileAtomic(to, ReadWholeFile(kiv));
        WriteFileAtomic(CardFilePathOf(to), ReadWholeFile(CardFilePathOf(kiv)));
        if (FileExists(JournalPathOf(kiv)))
            WriteFileAtomic(JournalPathOf(to), ReadWholeFile(JournalPathOf(kiv)));
        taken_ = true;
    }
    bool Taken() const { return taken_; }
    std::string ReadBack() const {
        TTreePairFiles p = OpenTreePair(dir_ + "killed.kiv", false);
        return StoredState(p.kiv.get(), p.dsc.get());
    }

private:
    std::string dir_;
    bool taken_ = false;
};

class CommandPositions : public CommandTransactions {
public:
    using CommandTransactions::ClickRow;
    using CommandTransactions::Dialogs;
    using CommandTransactions::f;
    using CommandTransactions::Home;
    using CommandTransactions::Open;
    using CommandTransactions::p1;
    using CommandTransactions::Shown;
    using CommandTransactions::Stop;
    TTopicCommands* t = nullptr;
    TTextCard* card = nullptr;

    void Restart() override {
        CommandTransactions::Restart();
        t = f->findChild<TTopicCommands*>();
        card = &f->TextCard();
    }
    std::string Stored() { return StoredState(f->Pair().Outline.get(), f->Pair().Cards.get()); }
    // The captions of the top nest as stored: what the first panel shows.
    // The captions of a nest as stored: the top nest is what the first panel shows.
    std::vector<std::string> StoredCaptions(uint32_t nest) {
        TItemArray items;
        ReadNestItems(f->Pair().Outline.get(), nest, items);
        TCards cards;
        cards.SetCardFile(f->Pair().Cards.get());
        std::vector<std::string> captions;
        for (const TNestItem& it : items) {
            std::string caption;
            if (it.CardDir) cards.ReadCaption(it.CardDir, caption);
            captions.push_back(caption);
        }
        return captions;
    }
    // The second panel shows the stored children of the first panel's current topic.
    void ExpectSecondPanelStored() {
        const int cur = p1->CurrentRow();
        ASSERT_TRUE(p1->IsRowValid(cur));
        std::vector<std::string> shown;
        for (int r = 0; r < p2->Nester->RowCount(); ++r)
            if (p2->Nester->Level(r) == 0) shown.push_back(p2->Nester->Caption(r));
        const int32_t children = p1->Nester->ChildNest(cur);
        EXPECT_EQ(shown,
                  children > 0 ? StoredCaptions(uint32_t(children)) : std::vector<std::string>{});
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        for (bool press : {true, false})
            QTest::simulateEvent(focus ? focus : p1, press, key, mods, QString(), false);
        QCoreApplication::processEvents();
    }
    // An action run as one event (as a menu click or a button is).
    void AsEvent(std::function<void()> run) {
        QMetaObject::invokeMethod(f, std::move(run), Qt::QueuedConnection);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void Act(KivAction* a) {
        AsEvent([a] {
            a->Update();
            a->Execute();
        });
    }
    void OpenOther(const std::string& path) {
        f->Startup().WMCopyData(path);
        QCoreApplication::processEvents();
        p1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
};

struct TWindowCommand {
    const char* name;
    const char* tree;
    // Makes the command ready (the current topic, the clipboard); then the command itself,
    // run as one event of the window.
    std::function<void(CommandPositions&)> prepare, run;
    // A card stored at a topic change stays in the window when its store fails and is
    // stored again at the next event.
    bool kept = false;
};

// Each commit step of the command failed (a box, the old state, the window showing it) and,
// on another run, the machine dying there (the next open reads the old or the new state).
void CheckEveryPosition(CommandPositions& w, const TWindowCommand& c) {
    const std::string kiv = w.Home() + "FirstKivDB.kiv";
    auto start = [&] {
        w.Open(c.tree);
        w.p1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        c.prepare(w);
        w.Dialogs().Clear();
    };
    start();
    const std::string before = w.Stored();
    int steps = 0;
    SetJournalStepHook([&](std::string_view) { ++steps; });
    c.run(w);
    SetJournalStepHook(nullptr);
    const std::string after = w.Stored();
    ASSERT_NE(after, before) << "the command stored nothing";
    ASSERT_GT(steps, 0) << "the command's writes went around the transaction";
    EXPECT_TRUE(w.Dialogs().MessageTexts().isEmpty());
    w.Stop();

    for (const bool killed : {false, true}) {
        for (int n = 0; n < steps; ++n) {
            SCOPED_TRACE(std::string(killed ? "killed" : "failed") + " at step " +
                         std::to_string(n));
            start();
            ASSERT_EQ(w.Stored(), before);
            TKilledCopy copy(w.Home());
            int step = 0;
            SetJournalStepHook([&](std::string_view) {
                if (step++ != n) return;
                if (killed) copy.Take(kiv);
                else throw EFileError("Cannot write", "FirstKivDB.kiv", 5);
            });
            c.run(w);
            SetJournalStepHook(nullptr);
            if (killed) {
                ASSERT_TRUE(copy.Taken());
                const std::string read = copy.ReadBack();
                EXPECT_TRUE(read == before || read == after) << read;
                EXPECT_EQ(w.Stored(), after) << "not killed, the command went through";
            } else {
                EXPECT_EQ(w.Stored(), c.kept ? after : before) << "a failed command is taken back";
                EXPECT_EQ(w.Dialogs().MessageTexts().size(), 1)
                    << "told once: " << w.Dialogs().MessageTexts().join("|").toStdString();
                EXPECT_EQ(w.Shown(), w.StoredCaptions(ReadRootNest(w.f->Pair().Outline.get())))
                    << "the window shows what is stored";
                w.ExpectSecondPanelStored();
                EXPECT_FALSE(FileExists(JournalPathOf(kiv)));
            }
            w.Stop();
        }
    }
}

// Clone, paste from another datastructure and within this one, the three inserts, a
// topic dropped for good from the Recycled Bin.
const TWindowCommand kCommands[] = {
    {"Clone", "a(x y) b", [](CommandPositions& w) { w.ClickRow(w.p1, 0); },
     [](CommandPositions& w) { w.Act(w.t->acToClone); }},
    {"PasteFromAnotherDatastructure", "a b",
     [](CommandPositions& w) {
         const std::string other = w.Home() + "Other.kiv";
         MakeTreePair(other, "o(o1 o2(o3)) p");
         StoreTrailCardPair(other, "0", kCardText, "the card of o\n");
         PackDatastructure(other);
         w.OpenOther(w.Home() + "Other.kiv");
         w.ClickRow(w.p1, 0);
         w.Act(w.card->acCopy);
         w.OpenOther(w.Home() + "FirstKivDB.kiv");
         w.ClickRow(w.p1, 0);
     },
     [](CommandPositions& w) { w.Act(w.card->acPaste); }},
    {"PasteWithin", "a(x y) b",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 0);
         w.Act(w.card->acCopy);
         w.ClickRow(w.p1, 1);
     },
     [](CommandPositions& w) { w.Act(w.card->acPaste); }},
    {"Ins", "a b", [](CommandPositions& w) { w.ClickRow(w.p1, 0); },
     [](CommandPositions& w) { w.Key(Qt::Key_Insert); }},
    {"CtrlIns", "a b", [](CommandPositions& w) { w.ClickRow(w.p1, 1); },
     [](CommandPositions& w) { w.Key(Qt::Key_Insert, Qt::ControlModifier); }},
    {"DownOnTheLastRow", "a b", [](CommandPositions& w) { w.ClickRow(w.p1, 1); },
     [](CommandPositions& w) { w.Key(Qt::Key_Down); }},
    {"DeleteForGoodFromTheBin", "a b(b1) c",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 1);
         w.Act(w.card->acDelete);
         w.f->Actions().Get(QStringLiteral("acShowRecycledBin")).Execute();
         QCoreApplication::processEvents();
     },
     [](CommandPositions& w) {
         TfrmRecycledBin* bin = w.t->RecycledBinWindow();
         ASSERT_NE(bin, nullptr);
         w.AsEvent([bin] {
             bin->ListEntered(bin->lbxRBin);
             bin->lbxRBin->clearSelection();
             bin->lbxRBin->item(0)->setSelected(true);
             bin->btnDelete->click();
         });
     }},
    {"AWebLinkAdded", "a(x) b", [](CommandPositions& w) { w.ClickRow(w.p1, 0); },
     [](CommandPositions& w) {
         TLaunchCard* L = &w.f->LaunchCard();
         w.AsEvent([L] {
             QTimer::singleShot(0, L, [L] {
                 L->frmAddUrlLink->Edit1->setText(QStringLiteral("http://x.org/"));
                 L->frmAddUrlLink->btnOK->click();
             });
             L->acAddUrlLink->Execute();
         });
     }},
    {"AnImageAdded", "a(x) b",
     [](CommandPositions& w) {
         QImage img(QSize(8, 8), QImage::Format_RGB32);
         img.fill(Qt::red);
         ASSERT_TRUE(img.save(QString::fromStdString(w.Home() + "red.bmp")));
         TGraphicCard& card = w.f->GraphicCard();
         if (card.pnlGraphicCard->isHidden()) card.acShowGraphicCard->Execute();
         QCoreApplication::processEvents();
         w.ClickRow(w.p1, 0);
     },
     [](CommandPositions& w) {
         TGraphicCard* card = &w.f->GraphicCard();
         const QString img = QString::fromStdString(w.Home() + "red.bmp");
         w.AsEvent([card, img] { ASSERT_EQ(card->AddImageFiles({img}), 1); });
         w.ClickRow(w.p1, 1);  // the topic change stores the card
     },
     true},
};

TEST_F(CommandPositions, EveryStepOfACommitFailedOrKilledLeavesTheOldOrTheNewState) {
    for (const TWindowCommand& c : kCommands) {
        SCOPED_TRACE(c.name);
        CheckEveryPosition(*this, c);
    }
}

}  // namespace

}  // namespace kiv::wintest
