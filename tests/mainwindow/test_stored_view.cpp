// What the window shows as current, and what it writes, is what is stored: a topic reached
// through an outline tab, a path tab, a Thread, a QuickJump, a search result or the hoist
// stack shows the children it has now and takes a new child into them; the marks land on
// their topic from every panel; the caption editor leaves the row it edited; a panel whose
// nest failed to load shows nothing and takes nothing; a clone keeps sharing its children
// when its last child leaves. Every case reads the file back.
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTest>

#include "mainwindow/layouts/Layouts.h"
#include "mainwindow/marks/Marks.h"
#include "engine/core/OutlineEdits.h"
#include "mainwindow/search/SearchPane.h"
#include "tests/mainwindow/NavFixture.h"

namespace kiv::wintest {
namespace {

class StoredView : public NavFixture {
protected:
    TMarks* marks = nullptr;

    void Restart() override {
        NavFixture::Restart();
        marks = &f->Marks();
    }
    std::string Dump() const { return DumpTree(f->Pair().Outline.get(), f->Pair().Cards.get()); }
    KivAction& Command(const char* name) { return f->Actions().Get(QString::fromLatin1(name)); }
    void Layout(int no) {
        auto* l = f->findChild<TLayouts*>();
        ASSERT_TRUE(l && l->LayoutActions[size_t(no)]->Execute());
        QCoreApplication::processEvents();
    }
    // A topic captioned text at the end of the panel's rows, or its first one, as the Insert
    // command makes it; the panel becomes the active one.
    void AddLast(TKivStringGrid* g, const std::string& text) {
        ActivatePanel(g);
        const int n = g->Nester->RowCount();
        g->InsertTopics(TItemArray{TNestItem{}}, n, true, true, n > 0 ? -1 : 0);
        const int row = g->Nester->RowCount() > 0 ? g->Nester->LastRow() : -1;
        ASSERT_GE(row, 0) << "nothing was inserted";
        g->SelectRow(row);
        ASSERT_TRUE(g->Nester->SetCaption(row, text));
    }
    static void ActivatePanel(TKivStringGrid* g) {
        g->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    void Key(QWidget* w, Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* to = focus && w->isAncestorOf(focus) ? focus : w;
        QTest::simulateEvent(to, true, key, {}, QString(), false);
        QTest::simulateEvent(to, false, key, {}, QString(), false);
        QCoreApplication::processEvents();
    }
    void ChooseOutline(int tab) {
        nav->tsOutLine->SetTabIndex(tab);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> r;
        for (const auto& msg : env.Dialogs().Messages) r.push_back(msg.Text.toStdString());
        return r;
    }
};

// ---- an outline tab ----

// B gains its first child after the outlines were made; its outline tab shows it, and a
// child added there joins it.
TEST_F(StoredView, AnOutlineTabShowsAFirstChildGainedSinceTheOpen) {
    Open("A(a1) B C D");
    ClickRow(p1, 1);
    AddLast(p2, "b1");
    ASSERT_EQ(Dump(), "A\n  a1\nB\n  b1\nC\nD\n");
    ChooseOutline(2);
    EXPECT_EQ(Rows(p1), (QStringList{"B", "b1"}));
    EXPECT_EQ(Rows(p2), QStringList{"b1"});
    AddLast(p2, "newchild");
    EXPECT_EQ(Dump(), "A\n  a1\nB\n  b1\n  newchild\nC\nD\n");
}

// B loses its last child (the panel's delete leaves it without children); a child added
// under its outline tab is stored under it.
TEST_F(StoredView, AnOutlineTabShowsATopicThatLostItsLastChild) {
    Open("A(a1) B(b1) C");
    ClickRow(p1, 1);
    ClickRow(p2, 0);
    ASSERT_TRUE(Command("acDelete").Execute());
    ASSERT_EQ(Dump(), "A\n  a1\nB\nC\n");
    ChooseOutline(2);
    EXPECT_EQ(Rows(p1), QStringList{"B"});
    AddLast(p2, "newkid");
    EXPECT_EQ(Rows(p2), QStringList{"newkid"});
    EXPECT_EQ(Dump(), "A\n  a1\nB\n  newkid\nC\n");
}

// ---- a path tab in the single-panel layout ----

TEST_F(StoredView, APathTabInOnePanelShowsTheChildrenGainedSinceTheTrailTookIt) {
    Open("A(B) Z");
    Layout(3);
    nav->acFullNavPath->SetChecked(true);
    ClickRow(p1, 0);
    nav->ShiftPanelsRight();  // A above B
    ClickRow(p1, 1);
    nav->ShiftPanelsRight();  // B, taken by the trail without children, gets its first one
    ASSERT_EQ(Rows(p1), (QStringList{"B", ""}));
    ASSERT_TRUE(p1->Nester->SetCaption(1, "c"));
    ClickRow(p1, 1);
    nav->ShiftPanelsRight();  // c
    ASSERT_EQ(Path(), (QStringList{"<..>", "1. A\\", "2. B\\", "3. c\\"}));
    nav->tsNavigator->SetTabIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows(p1), (QStringList{"B", "c"}));
    EXPECT_EQ(Current(), QStringLiteral("c"));
    p1->InsertTopics(TItemArray{TNestItem{}}, 1, true, false, 0);  // under B, before c
    ASSERT_TRUE(p1->Nester->SetCaption(1, "d"));
    EXPECT_EQ(Dump(), "A\n  B\n    d\n    c\n      \nZ\n");
}

// ---- a Thread, a QuickJump and a search result of a topic that lost its last child ----

TEST_F(StoredView, AThreadOrAQuickJumpOfATopicThatLostItsLastChildStillLeadsToIt) {
    for (const bool thread : {true, false}) {
        SCOPED_TRACE(thread ? "a Thread" : "a QuickJump");
        Open("A(a1) B(b1) C");
        ClickRow(p1, 1);
        if (thread) marks->acToThreadsExecute();  // thread 1: B, with its children
        else marks->acToMarksExecute();
        ClickRow(p2, 0);
        ASSERT_TRUE(Command("acDelete").Execute());
        ClickRow(p1, 2);
        if (thread) marks->tsThreads->SetTabIndex(1);
        else marks->tsQuickJumps->SetTabIndex(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(Current(), QStringLiteral("B"));
        AddLast(p2, "newkid");
        EXPECT_EQ(Dump(), "A\n  a1\nB\n  newkid\nC\n");
        Stop();
        ResetGlobals();
    }
}

TEST_F(StoredView, ASearchResultOfATopicThatLostItsLastChildStillLeadsToIt) {
    Open("A(a1) Bee(b1) C");
    TSearchPane& s = f->Search();
    s.edKeywords->setText(QStringLiteral("Bee"));
    QTest::mouseClick(s.btnSearch, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.lvSearch->model()->rowCount() == 1; }, 30000));
    ClickRow(p1, 1);
    ClickRow(p2, 0);
    ASSERT_TRUE(Command("acDelete").Execute());
    ClickRow(p1, 0);
    s.lvSearch->setCurrentIndex(s.lvSearch->model()->index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(Current(), QStringLiteral("Bee"));
    AddLast(p2, "newkid");
    EXPECT_EQ(Dump(), "A\n  a1\nBee\n  newkid\nC\n");
}

}  // namespace
}  // namespace kiv::wintest

namespace kiv::wintest {
namespace {

// ---- the hoist stack ----

// P and Z hoisted, then Q below P; Z gains its first child meanwhile (written into the file
// behind the window's back). One level back, Z shows it and a child added there joins it.
TEST_F(StoredView, TheHoistStackShowsATopicWithTheChildrenItHasNow) {
    Open("P(Q) Z");
    ClickRow(p1, 0);
    QTest::mouseClick(p1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      p1->CaptionRect(1).center());
    ASSERT_TRUE(h->acHoist->Execute());
    ASSERT_EQ(Rows(p1), (QStringList{"P", "Z"}));
    ClickRow(p1, 0);
    ClickRow(p2, 0);
    ASSERT_TRUE(h->acHoist->Execute());
    ASSERT_EQ(Form1->Open().BookMark->HoistStack.Count(), 2);
    {
        BlockFile* kiv = f->Pair().Outline.get();
        const uint32_t root = ReadRootNest(kiv);
        TNestItem z;
        ASSERT_TRUE(GetNestItem(kiv, root, 1, z));
        z.ChildNest = AddNestItems(kiv, 0, TItemArray(1));
        ASSERT_TRUE(SetNestItem(kiv, root, 1, z));
    }
    ASSERT_TRUE(h->acDehoist->Execute());
    ASSERT_EQ(Form1->Open().BookMark->HoistStack.Count(), 1);
    nav->tsNavigator->SetTabIndex(0);  // "<Hoist>": the hoisted topics
    QCoreApplication::processEvents();
    const int zRow = int(Rows(p1).indexOf(QStringLiteral("Z")));
    ASSERT_GE(zRow, 0);
    ClickRow(p1, zRow);
    EXPECT_EQ(Rows(p2), QStringList{""});
    AddLast(p2, "z2");
    EXPECT_EQ(Dump(), "P\n  Q\nZ\n  \n  z2\n");
}

// ---- marks land on their topic whatever panel had the focus ----

TEST_F(StoredView, MarksLandOnTheirTopicFromEveryPanel) {
    Open("Reading(Novels(Dune) Poems) X");
    ClickRow(p1, 0);
    ClickRow(p2, 0);
    ClickRow(p3, 0);
    marks->acToMarksExecute();    // QuickJump 0: Dune
    marks->acToThreadsExecute();  // thread 1: Dune
    for (const bool thread : {false, true})
        for (const int panel : {2, 3}) {
            SCOPED_TRACE(std::string(thread ? "a Thread" : "a QuickJump") + " from panel " +
                         std::to_string(panel));
            if (thread) marks->tsThreads->SetTabIndex(0);
            marks->tsQuickJumps->SetTabIndex(-1);  // as the flasher leaves it
            ClickRow(p1, 1);                       // X
            ClickRow(p1, 0);                       // Reading
            ClickRow(p2, panel == 2 ? 0 : 1);
            if (panel == 3) ActivatePanel(p3);  // below Poems: empty
            ASSERT_EQ(PanelsManager().ActivePanel(), panel);
            if (thread) marks->tsThreads->SetTabIndex(1);
            else marks->tsQuickJumps->SetTabIndex(0);
            QCoreApplication::processEvents();
            TKivStringGrid* g = f->CurrentGrid();
            ASSERT_TRUE(g && g->IsRowValid(g->CurrentRow()))
                << "panel " << PanelsManager().ActivePanel();
            EXPECT_EQ(Current(), QStringLiteral("Dune"));
            EXPECT_EQ(Path(), (QStringList{"<..>", "1. Reading\\", "2. Novels\\"}));
            EXPECT_EQ(Form1->Open().BookMark->QuickJumps.Navigator(0)->Count(), 3)
                << "the QuickJump keeps its trail";
        }
}

TEST_F(StoredView, AfterEscTheCaptionEditorLeavesTheRowItEdited) {
    Open("Alpha(A1) Beta(B1 B2) Gamma Delta");
    ClickRow(p1, 1);
    QTest::keyClick(p1, Qt::Key_X);  // types "x"
    QCoreApplication::processEvents();
    ASSERT_TRUE(p1->Editing());
    Key(p1, Qt::Key_Escape);
    ASSERT_FALSE(p1->Editing());
    ClickRow(p1, 2);
    EXPECT_EQ(Current(), QStringLiteral("Gamma"));
    EXPECT_TRUE(p1->CaptionEditor->isHidden() || p1->CaptionEditor->height() == 0)
        << "the editor stands over a row, reading " << p1->CaptionEditor->Text().toStdString();
    EXPECT_EQ(Dump(), "Alpha\n  A1\nBetax\n  B1\n  B2\nGamma\nDelta\n");
}

// ---- a child nest that fails to load ----

TEST_F(StoredView, APanelWhoseNestFailedToLoadShowsNothingAndTakesNothing) {
    const std::string path = Home() + "FirstKivDB.kiv";
    MakeTreePair(path, "A(a1(a11)) B(b1) C");
    {
        auto kiv = PosixBlockFile::Open(path, OpenMode::ReadWrite);
        const uint32_t root = ReadRootNest(kiv.get());
        TItemArray items;
        ReadNestItems(kiv.get(), root, items);
        items[1].ChildNest = 0x10000000;  // far past the end of the file
        WriteNestItems(kiv.get(), root, items);
    }
    PackDatastructure(path);
    Restart();
    ClickRow(p1, 0);
    ClickRow(p2, 0);
    ASSERT_EQ(Rows(p3), QStringList{"a11"});
    ClickRow(p1, 1);  // B: its children cannot be read
    ASSERT_FALSE(Messages().empty()) << "the damage is told";
    EXPECT_TRUE(Rows(p2).isEmpty());
    EXPECT_TRUE(Rows(p3).isEmpty()) << "nothing of A's branch is left on show";
    const std::string before = f->Pair().Outline->ReadAll();
    for (TKivStringGrid* g : {p2, p3}) {
        ActivatePanel(g);
        g->InsertTopics(TItemArray{TNestItem{}}, 0, true, true, 0);
        EXPECT_EQ(g->Nester->RowCount(), 0);
    }
    EXPECT_EQ(f->Pair().Outline->ReadAll(), before) << "nothing was written";
    ClickRow(p1, 0);
    EXPECT_EQ(Rows(p2), QStringList{"a1"}) << "a sound topic shows again";
}

// ---- a clone's last child leaves ----

// A and its clone at the end of the top level share the nest of x. In tree mode x leaves
// (moved out, or deleted); a child added at each place then shows at both.
TEST_F(StoredView, AClonesPlacesKeepSharingTheirChildrenWhenTheLastOneLeaves) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved out" : "deleted");
        const std::string path = Home() + "FirstKivDB.kiv";
        MakeTreePair(path, "A(x) Z");
        {
            auto kiv = PosixBlockFile::Open(path, OpenMode::ReadWrite);
            const uint32_t root = ReadRootNest(kiv.get());
            TItemArray items;
            ReadNestItems(kiv.get(), root, items);
            items.push_back(items[0]);
            WriteNestItems(kiv.get(), root, items);
        }
        PackDatastructure(path);
        Restart();
        Layout(5);
        ASSERT_TRUE(p1->TreeMode);
        p1->ExpandRow(0);
        ASSERT_EQ(Rows(p1), (QStringList{"A", "x", "Z", "A"}));
        ClickRow(p1, 1);
        if (moved) {
            ASSERT_TRUE(p1->MoveMarkedTopicsByKey(mdOut));
            ASSERT_EQ(Rows(p1), (QStringList{"A", "x", "Z", "A"}));
        } else {
            p1->DeleteMarkedTopics(true, true, true);
            ASSERT_EQ(Rows(p1), (QStringList{"A", "Z", "A"}));
        }
        const int clone = p1->Nester->LastRow();
        p1->InsertTopics(TItemArray{TNestItem{}}, clone + 1, true, false, 0);
        p1->InsertTopics(TItemArray{TNestItem{}}, 1, true, false, 0);
        BlockFile* kiv = f->Pair().Outline.get();
        TItemArray top;
        ReadNestItems(kiv, ReadRootNest(kiv), top);
        ASSERT_GE(top.size(), 3u);
        EXPECT_EQ(top.front(), top.back()) << "both places name one topic";
        TItemArray children;
        if (NestFollowed(top.front().ChildNest))
            ReadNestItems(kiv, top.front().ChildNest, children);
        EXPECT_EQ(children.size(), 2u);
        Stop();
        ResetGlobals();
    }
}

}  // namespace
}  // namespace kiv::wintest
