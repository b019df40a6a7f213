// A command of the window is one transaction: a key move whose commit fails at any write of
// the pair leaves the files as they were, is told in one box, and the window shows what is
// stored again.
#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "engine/core/BranchCopy.h"
#include "engine/core/NestFunctions.h"
#include "engine/core/TreeText.h"
#include "platform/core/KivError.h"
#include "platform/core/Transaction.h"
#include "dialogs/AddUrlLinkWindow.h"
#include "dialogs/FilesRegistration.h"
#include "dialogs/PasswordWindows.h"
#include "dialogs/RecycledBinWindow.h"
#include "mainwindow/graphiccard/GraphicCard.h"
#include "mainwindow/launch/LaunchCard.h"
#include "mainwindow/MainHelpers.h"
#include "mainwindow/WindowSkeleton.h"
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
        SetFileStepHook(nullptr);
        PanelsWindow::TearDown();
    }
    std::string Tree() { return DumpTree(f->Pair().Outline.get(), f->Pair().Cards.get()); }
    std::vector<std::string> Shown() {
        std::vector<std::string> rows;
        for (int r = 0; r < p1->Nester->RowCount(); ++r)
            if (p1->Nester->Level(r) == 0) rows.push_back(p1->Nester->Caption(r));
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
// Recycled Bin's, the lost branches' and the text bin's (with the password) cards.
std::string StoredState(BlockFile* outline, BlockFile* cards) {
    TDBCards db;
    db.SetCardFile(cards);
    db.LoadDirAddress();
    std::string recycled, lost, textBin;
    db.ReadCard(kDBCardRecycled, recycled);
    db.ReadCard(kDBCardLostBin, lost);
    db.ReadCard(kDBCardTextBin, textBin);
    const TTextBinCard split = SplitTextBinCard(textBin);  // none stored reads as empty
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
           "--- password\n" + split.Password + "\n--- text bin\n" + split.TextBin +
           "\n--- pictures\n" + pictures;
}

// The files of the program folder copied into dir, as a machine dying at that moment
// leaves them.
void CopyFolder(const std::string& from, const std::string& dir) {
    RemoveTree(dir);
    ASSERT_TRUE(MakeDirs(dir));
    for (const std::string& name : FolderEntries(from))
        if (FileExists(from + name)) WriteFileAtomic(dir + name, ReadWholeFile(from + name));
}

// The open datastructure and the other datastructures a command writes, each as the next
// program reads it from dir (after its recovery: the journal, a pack cut short).
using TFilesState = std::vector<std::string>;
TFilesState StateIn(const std::string& dir, const std::vector<std::string>& files) {
    TFilesState state;
    for (const std::string& name : files) {
        const std::string path = dir + name;
        if (!FileExists(path) && !FileExists(CardFileName(path))) {
            state.push_back(name + ": none\n");
            continue;
        }
        try {
            TDatastructurePair p = OpenDatastructurePair(path, false);
            state.push_back(name + ":\n" + StoredState(p.Outline.get(), p.Cards.get()));
        } catch (const std::exception& e) {
            state.push_back(name + ": cannot be read: " + e.what() + "\n");
        }
    }
    return state;
}

// Each file whole: as it was before the command, or as the command left it.
void ExpectEachOldOrNew(const TFilesState& got, const TFilesState& before,
                        const TFilesState& after) {
    ASSERT_EQ(got.size(), before.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == before[i] || got[i] == after[i]) << got[i] << "=== before\n"
                                                               << before[i] << "=== after\n"
                                                               << after[i];
}

class TKilledCopy {
public:
    TKilledCopy(std::string home, std::vector<std::string> files)
        : home_(std::move(home)), files_(std::move(files)) {}
    void Take() {
        CopyFolder(home_, home_ + "killed/");
        taken_ = true;
    }
    bool Taken() const { return taken_; }
    TFilesState ReadBack() const { return StateIn(home_ + "killed/", files_); }

private:
    std::string home_;
    std::vector<std::string> files_;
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
    using CommandTransactions::p2;
    using CommandTransactions::ResetGlobals;
    using CommandTransactions::Shown;
    using CommandTransactions::Stop;
    using CommandTransactions::UseTreeMode;
    using CommandTransactions::windows;
    TTopicCommands* t = nullptr;
    TTextCard* card = nullptr;

    void Restart() override {
        CommandTransactions::Restart();
        t = f->findChild<TTopicCommands*>();
        card = &f->TextCard();
    }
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
    void Keys(const QKeySequence& keys) {
        KivAction::UpdateAll();
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : p1, keys);
        QCoreApplication::processEvents();
    }
    // The program's own drag of topics from a panel, dropped on a row of another.
    void DropOn(TKivStringGrid* from, TKivStringGrid* onto, int row) {
        QMimeData data;
        data.setData(QString::fromLatin1(TKivStringGrid::InternalDragFormat), QByteArray());
        TKivStringGrid::SetInternalDragSource(from);
        const QPoint at = onto->CaptionRect(row).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(onto->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(onto->viewport(), &move);
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(onto->viewport(), &drop);
        TKivStringGrid::SetInternalDragSource(nullptr);
        QCoreApplication::processEvents();
    }
    TfrmFilesRegistration* Registration() {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TfrmFilesRegistration*>(t)) return r;
        return nullptr;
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
    // The other datastructures of the program folder the command writes: each is left
    // as it was, or whole and new.
    std::vector<std::string> files = {};
    // The boxes of a command that went through.
    QStringList done = {};
    // The files a failure past their point of no return (a rename over one, the bins stored
    // as a close stores them) leaves new, told; the others stay as they were.
    std::vector<std::string> mayStandNew = {};
    // The command closes the window.
    bool closes = false;
    // Typed into the current topic's text card before the command: a failure keeps it, in
    // the editor or stored.
    const char* typed = nullptr;
};

// Before each commit step of the open pair's journal and each step of a file made whole
// beside it.
void SetStepHooks(const std::function<void(std::string_view)>& hook) {
    SetJournalStepHook(hook);
    SetFileStepHook(hook);
}

// Each write step of the command failed (a box, the old state, the window showing it) and,
// on another run, the machine dying there (the next open reads the old or the new state).
void CheckEveryPosition(CommandPositions& w, const TWindowCommand& c) {
    const std::string kiv = w.Home() + "FirstKivDB.kiv";
    std::vector<std::string> files{"FirstKivDB.kiv"};
    files.insert(files.end(), c.files.begin(), c.files.end());
    // Every run starts as a new program: the last run's close stored where it was.
    const std::string ini = w.Home() + "kiv.ini";
    const bool hadIni = FileExists(ini);
    const std::string settings = hadIni ? ReadWholeFile(ini) : std::string();
    auto start = [&] {
        if (hadIni) WriteFileAtomic(ini, settings);
        else ::unlink(ini.c_str());
        w.ResetGlobals();  // as a new run of the program has them
        for (const std::string& name : c.files) {
            RemoveDatastructureFiles(w.Home() + name);
            RemoveDatastructureFiles(PackTempName(w.Home() + name));
        }
        RemoveDatastructureFiles(PackTempName(kiv));
        w.Open(c.tree);
        w.p1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        c.prepare(w);
        if (c.typed) {
            w.card->txtSimpleText->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(w.card->txtSimpleText, QString::fromLatin1(c.typed));
        }
        w.Dialogs().Clear();
    };
    auto stored = [&] {
        CopyFolder(w.Home(), w.Home() + "now/");
        return StateIn(w.Home() + "now/", files);
    };
    auto stop = [&] {
        if (c.closes) w.windows.Destroy();
        else w.Stop();
    };
    start();
    const TFilesState before = stored();
    int steps = 0;
    SetStepHooks([&](std::string_view) { ++steps; });
    c.run(w);
    SetStepHooks(nullptr);
    const TFilesState after = stored();
    ASSERT_NE(after, before) << "the command stored nothing";
    ASSERT_GT(steps, 0) << "the command's writes went around the transaction";
    EXPECT_EQ(w.Dialogs().MessageTexts(), c.done);
    stop();

    for (const bool killed : {false, true}) {
        for (int n = 0; n < steps; ++n) {
            SCOPED_TRACE(std::string(killed ? "killed" : "failed") + " at step " +
                         std::to_string(n));
            start();
            ASSERT_EQ(stored(), before);
            TKilledCopy copy(w.Home(), files);
            int step = 0;
            std::string at;
            SetStepHooks([&](std::string_view name) {
                if (step++ != n) return;
                at = name;
                if (killed) copy.Take();
                else throw EFileError("Cannot write", "FirstKivDB.kiv", 5);
            });
            c.run(w);
            SetStepHooks(nullptr);
            SCOPED_TRACE(at);
            if (killed) {
                ASSERT_TRUE(copy.Taken());
                ExpectEachOldOrNew(copy.ReadBack(), before, after);
                EXPECT_EQ(stored(), after) << "not killed, the command went through";
            } else {
                const TFilesState now = stored();
                for (size_t i = 0; i < files.size(); ++i) {
                    if (std::find(c.mayStandNew.begin(), c.mayStandNew.end(), files[i]) !=
                        c.mayStandNew.end()) {
                        EXPECT_TRUE(now[i] == before[i] || now[i] == after[i]) << now[i];
                    } else {
                        EXPECT_EQ(now[i], c.kept ? after[i] : before[i])
                            << "a failed command is taken back";
                    }
                }
                const QStringList boxes = w.Dialogs().MessageTexts();
                EXPECT_EQ(boxes.size(), 1) << "told once: " << boxes.join("|").toStdString();
                for (const QString& text : c.done)
                    EXPECT_FALSE(boxes.contains(text)) << "a failure told as success";
                if (c.typed) {
                    EXPECT_TRUE(w.card->txtSimpleText->toPlainText().contains(c.typed) ||
                                now[0].find(c.typed) != std::string::npos)
                        << "the typed text is lost";
                }
                if (!c.closes) {
                    if (w.f->DatastructureOpen()) {
                        EXPECT_EQ(w.Shown(),
                                  w.StoredCaptions(ReadRootNest(w.f->Pair().Outline.get())))
                            << "the window shows what is stored";
                        w.ExpectSecondPanelStored();
                    } else {
                        EXPECT_TRUE(w.Shown().empty()) << "the window shows what is stored";
                    }
                }
                EXPECT_FALSE(FileExists(JournalPathOf(kiv)));
            }
            stop();
        }
    }
}

// Clone, paste from another datastructure and within this one, the inserts (Ins, Ctrl+Ins,
// Down on the last row, Ctrl+R, Ctrl+K), a topic dropped for good from the Recycled Bin, a
// link and an image, topics dragged between panels, autoregistration.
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
    {"CtrlR", "a(x) b",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 1);  // b has no sub-topics: the second panel stands empty
         w.p2->setFocus(Qt::OtherFocusReason);
         QCoreApplication::processEvents();
     },
     [](CommandPositions& w) { w.Keys(QKeySequence(Qt::CTRL | Qt::Key_R)); }},
    {"CtrlK", "a(x y) b",
     [](CommandPositions& w) {
         w.UseTreeMode();
         w.p1->ExpandRow(0);
         w.ClickRow(w.p1, 2);  // y, under a
     },
     [](CommandPositions& w) { w.Keys(QKeySequence(Qt::CTRL | Qt::Key_K)); }},
    {"DragMoveBetweenPanels", "a(x y) b c",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 0);
         QTest::mouseClick(w.p1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                           w.p1->CaptionRect(2).center());  // c marked
     },
     [](CommandPositions& w) { w.DropOn(w.p1, w.p2, 1); }},
    {"AutoregistrationIntoTheOpenDatastructure",
     "a b",
     [](CommandPositions& w) {
         const std::string dir = TempDir() + "autoreg-src/";
         RemoveTree(dir);
         MakeDirs(dir + "sub/");
         WriteFileAtomic(dir + "one.txt", "1");
         WriteFileAtomic(dir + "sub/two.txt", "2");
         w.ClickRow(w.p1, 0);
         ASSERT_TRUE(w.f->findChild<KivAction*>(QStringLiteral("acRegisterFiles"))->Execute());
         TfrmFilesRegistration* r = w.Registration();
         ASSERT_NE(r, nullptr);
         r->edtPath->setText(QString::fromStdString(dir));
         r->edtPathChange();
     },
     [](CommandPositions& w) {
         TfrmFilesRegistration* r = w.Registration();
         w.AsEvent([r] { r->btnRegisterFiles->click(); });
     },
     false,
     {},
     {"Auto-registration complete.  3 new topics were created."}},
};

// The commands that write files beside the open pair, or replace it, or close it.
const TWindowCommand kFileCommands[] = {
    {"SaveAs",
     "a(x) b",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 1);
         // The text bin goes with the copy, stored in the open pair as a close stores it.
         w.f->Bins().txtTextBin->setPlainText(QStringLiteral("kept text"));
     },
     [](CommandPositions& w) {
         w.Dialogs().AnswerSave(QString::fromStdString(w.Home() + "saved.kiv"));
         w.Act(w.f->Datastructure().acSaveDatabaseAs);
     },
     false,
     {"saved.kiv"},
     {},
     {"FirstKivDB.kiv"}},
    {"SaveAsWithTypedText",
     "a(x) b",
     [](CommandPositions& w) { w.ClickRow(w.p1, 1); },
     [](CommandPositions& w) {
         w.Dialogs().AnswerSave(QString::fromStdString(w.Home() + "saved.kiv"));
         w.Act(w.f->Datastructure().acSaveDatabaseAs);
     },
     false,
     {"saved.kiv"},
     {},
     {"FirstKivDB.kiv"},
     false,
     "typed"},
    {"SaveSelectedBranchesAs",
     "a(x) b c",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 2);
         QTest::mouseClick(w.p1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                           w.p1->CaptionRect(0).center());
     },
     [](CommandPositions& w) {
         w.Dialogs().AnswerSave(QString::fromStdString(w.Home() + "picked.kiv"));
         w.Act(w.f->FileCommands().acSaveInNewDatabase);
     },
     false,
     {"picked.kiv"},
     {},
     {"FirstKivDB.kiv"},  // the typed text stored before the copy
     false,
     "typed"},
    {"MakeNewTemplate",
     "memo(to) call",
     [](CommandPositions& w) {
         MakeJoined(w.Home() + "template.kiv", "letter(head)");
         w.ClickRow(w.p1, 0);
     },
     [](CommandPositions& w) { w.Act(w.f->FileCommands().acDoAsTemplate); },
     false,
     {"template.kiv"},
     {},
     {"template.kiv", "FirstKivDB.kiv"},
     false,
     "typed"},
    {"Pack",
     "a b(b1) c",
     [](CommandPositions& w) {
         w.ClickRow(w.p1, 1);
         w.Act(w.card->acDelete);  // into the Recycled Bin, which the pack empties
         w.ClickRow(w.p1, 0);
     },
     [](CommandPositions& w) { w.Act(w.f->FileCommands().acCompactDatabase); },
     false,
     {},
     {},
     {"FirstKivDB.kiv"}},
    {"APasswordSetThenExit",
     "a(x) b",
     [](CommandPositions& w) {
         TFileCommands& fc = w.f->FileCommands();
         fc.SetPassword1->trigger();
         ASSERT_TRUE(fc.frmSetPassword);
         QTest::keyClicks(fc.frmSetPassword->edtNew, QStringLiteral("pw"));
         QTest::keyClicks(fc.frmSetPassword->edtRepeat, QStringLiteral("pw"));
         fc.frmSetPassword->btnOK->click();
     },
     [](CommandPositions& w) {
         QAction* exit = w.f->Skeleton().Exit1;
         w.AsEvent([exit] { exit->trigger(); });
     },
     false,
     {},
     {},
     {"FirstKivDB.kiv"},
     true},
};

TEST_F(CommandPositions, EveryStepOfACommitFailedOrKilledLeavesTheOldOrTheNewState) {
    for (const TWindowCommand& c : kCommands) {
        SCOPED_TRACE(c.name);
        CheckEveryPosition(*this, c);
    }
}

// Save As, Save Selected Branch(s) As, Make New Template and Pack leave no new file or a
// whole one, and the open pair as it was or wholly new; a close tells what it could not
// write in one box.
TEST_F(CommandPositions, EveryStepOfAFileCommandFailedOrKilledLeavesNoFileBetween) {
    for (const TWindowCommand& c : kFileCommands) {
        SCOPED_TRACE(c.name);
        CheckEveryPosition(*this, c);
    }
}

}  // namespace

}  // namespace kiv::wintest
