// Datastructures damaged as a disk error or a half-copied file leaves them, one field each,
// opened in the window: each damage is told once, a topic whose cards cannot be read is shown
// as such while the rest of the tree works, damage the open cannot get past leaves the
// datastructure that was open, and the file is byte for byte what it was.
#include "components/FourthTabSet.h"
#include "mainwindow/navpath/NavigationPath.h"
#include "platform/qt/ExceptionGuard.h"
#include "tests/mainwindow/WindowFixture.h"

namespace kiv::wintest {
namespace {

const char* const kWrongDirectory =
    "Datastructure corrupted. Card retrieving error. Wrong directory address.";
const char* const kWrongChunk =
    "Datastructure corrupted. Card retrieving error. Wrong chunk address.";
const char* const kCurBytes = "Datastructure corrupted. Card retrieving error. CurBytes>MaxBytes.";
const char* const kWrongNest = "Datastructure is corrupted, wrong nest address";
const char* const kCantGetItems = "Datastructure is corrupted, can't get nest items";

// A joined file's bytes with its two parts at hand: outline addresses count from the
// outline part, card addresses from the start.
struct TJoinedBytes {
    std::string b;
    uint32_t cards = 0;  // size of the card part, where the outline part starts

    explicit TJoinedBytes(std::string bytes) : b(std::move(bytes)) {
        cards = uint32_t(b.size()) - 8 - GetU32(b.data() + b.size() - 8);
    }
    uint32_t Outline(uint32_t at) const { return GetU32(b.data() + cards + at); }
    void SetOutline(uint32_t at, uint32_t v) { PutU32(b.data() + cards + at, v); }
    uint32_t OutlineSize() const { return uint32_t(b.size()) - 8 - cards; }
    uint32_t Root() const { return Outline(4); }
    // Item i of the nest's first block: its card directory; the child nest follows.
    uint32_t ItemAt(uint32_t nest, int i) const { return nest + 8 + uint32_t(i) * 8; }
    // The item of the topic at the trail of child indexes.
    uint32_t Item(const std::vector<int>& trail) const {
        uint32_t nest = Root(), item = 0;
        for (int i : trail) {
            item = ItemAt(nest, i);
            nest = Outline(item + 4);
        }
        return item;
    }
    // Where the first chunk of the card of that kind is named in the topic's directory.
    uint32_t EntryChunk(uint32_t item, uint8_t kind) const {
        const uint32_t dir = Outline(item);
        for (uint32_t e = 0; e < uint8_t(b[dir + 2]); ++e)
            if (uint8_t(b[dir + 3 + e * 5]) == kind) return dir + 4 + e * 5;
        ADD_FAILURE() << "no card of kind " << int(kind);
        return 0;
    }
    uint32_t Card(uint32_t at) const { return GetU32(b.data() + at); }
    void SetCard(uint32_t at, uint32_t v) { PutU32(b.data() + at, v); }
};

enum class TShown { AtOpen, OnThreadPath, ByOutlineTab };

struct TDamage {
    const char* what;
    std::function<void(TJoinedBytes&)> spoil;
    const char* message;
    bool refused;  // the open does not get past it
    TShown shown = TShown::AtOpen;
};

// A1 and B1 are the topics damaged; A1 is shown at the open (panel 2 shows A's children),
// B1 only under B.
constexpr const char* kTree = "A(a1 a2) B(b1 b2) C";

class DamagedFiles : public WindowFixture {
protected:
    TForm1* f = nullptr;
    std::string main, damaged;

    void SetUp() override {
        WindowFixture::SetUp();
        main = Home() + "main.kiv";
        damaged = Home() + "d.kiv";
        MakeJoined(main, "Main(topic)");
    }
    std::string OpenPath() const {
        return f && f->DatastructureOpen() && f->Open().BookMark ? f->Open().BookMark->Path
                                                                 : std::string();
    }
    QStringList Rows(TKivStringGrid* g) const {
        QStringList rows;
        for (int r = 0; r < g->Nester->RowCount(); ++r)
            rows << (g->Nester->CardsUnread(r) ? QStringLiteral("?")
                                               : QString::fromStdString(g->Nester->Caption(r)));
        return rows;
    }
    // The datastructure as the window leaves it after a first run: with its bins and marks
    // stored, the current topic A, or a1 to have it on the Thread's path.
    void MakeDamageable(bool threadToA1) {
        MakeTreePair(damaged, kTree);
        StoreTrailCardPair(damaged, "0/0", kCardText, "a1 text");
        StoreTrailCardPair(damaged, "1/0", kCardText, "b1 text");
        PackDatastructure(damaged);
        f = Start({damaged});
        if (threadToA1) {
            ClickRow(f->Panels().sgdSecond, 0);
            EXPECT_EQ(f->Panels().sgdSecond->Nester->Caption(0), "a1");
        }
        Stop();
        ResetGlobals();
    }
};

TEST_F(DamagedFiles, EachDamageIsToldOnceAndTheFileStaysAsItWas) {
    const std::vector<int> a1{0, 0}, b1{1, 0};
    const TDamage damages[] = {
        {"a card directory past the end",
         [&](TJoinedBytes& j) { j.SetOutline(j.Item(a1), j.cards + 5000); }, kWrongDirectory,
         false},
        {"a caption chunk whose used count exceeds its capacity",
         [&](TJoinedBytes& j) {
             const uint32_t chunk = j.Card(j.EntryChunk(j.Item(a1), kCardCaption));
             j.SetCard(chunk + 4, j.Card(chunk) + 1);
         },
         kCurBytes, false},
        {"a caption chunk past the end",
         [&](TJoinedBytes& j) {
             j.SetCard(j.EntryChunk(j.Item(a1), kCardCaption), j.cards + 5000);
         },
         kWrongChunk, false},
        {"a text card's first chunk past the end",
         [&](TJoinedBytes& j) { j.SetCard(j.EntryChunk(j.Item(a1), kCardText), j.cards + 5000); },
         kWrongChunk, false},
        // The topic's item as the Thread holds it: the Thread still leads there.
        {"a caption chunk whose used count exceeds its capacity, on the open Thread's path",
         [&](TJoinedBytes& j) {
             const uint32_t chunk = j.Card(j.EntryChunk(j.Item(a1), kCardCaption));
             j.SetCard(chunk + 4, j.Card(chunk) + 1);
         },
         kCurBytes, false, TShown::OnThreadPath},
        {"a card directory past the end, in a level shown by an outline tab",
         [&](TJoinedBytes& j) { j.SetOutline(j.Item(b1), j.cards + 5000); }, kWrongDirectory, false,
         TShown::ByOutlineTab},
        {"the root nest in the root block's zero spare slots",
         [&](TJoinedBytes& j) { j.SetOutline(4, j.ItemAt(j.Root(), 3)); }, kWrongNest, true},
        {"the root nest at size - 8",
         [&](TJoinedBytes& j) { j.SetOutline(4, j.OutlineSize() - 8); }, kWrongNest, true},
        {"a negative root nest", [&](TJoinedBytes& j) { j.SetOutline(4, 0x80000010); }, kWrongNest,
         true},
        // Refused before as well.
        {"the root nest past the end",
         [&](TJoinedBytes& j) { j.SetOutline(4, j.OutlineSize() + 64); }, kWrongNest, true},
        {"a nest that loops",
         [&](TJoinedBytes& j) {
             const uint32_t nest = j.Outline(j.Item({0}) + 4);
             j.SetOutline(nest, nest);
         },
         kCantGetItems, true},
        {"a count above the capacity",
         [&](TJoinedBytes& j) { j.SetOutline(j.Root() + 4, 0x0020000A); }, kCantGetItems, true},
        {"a wrong size word",
         [&](TJoinedBytes& j) { PutU32(j.b.data() + j.b.size() - 4, uint32_t(j.b.size()) + 1); },
         "is not a KIV datastructure", true},
        {"a file cut short", [&](TJoinedBytes& j) { j.b.pop_back(); }, "is not a KIV datastructure",
         true},
    };
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.what);
        MakeDamageable(d.shown == TShown::OnThreadPath);
        TJoinedBytes j(ReadWholeFile(damaged));
        d.spoil(j);
        WriteFileAtomic(damaged, j.b);

        f = Start({main});
        ASSERT_EQ(OpenPath(), main);
        Dialogs().Clear();
        f->Datastructure().OpenDatastructureFile(damaged);
        TKivStringGrid* p1 = f->Panels().sgdFirst;
        TKivStringGrid* p2 = f->Panels().sgdSecond;
        if (d.refused) {
            ASSERT_EQ(Dialogs().Messages.size(), 1u);
            EXPECT_TRUE(Dialogs().Messages[0].Text.contains(QString::fromLatin1(d.message)))
                << Dialogs().Messages[0].Text.toStdString();
            EXPECT_EQ(OpenPath(), main) << "the datastructure open before stays";
            EXPECT_EQ(Rows(p1), QStringList{"Main"});
        } else {
            ASSERT_EQ(OpenPath(), damaged);
            auto readOnlyEmptyCard = [&] {
                EXPECT_TRUE(f->TextCard().txtSimpleText->toPlainText().isEmpty());
                EXPECT_TRUE(f->TextCard().txtSimpleText->isReadOnly());
            };
            switch (d.shown) {
            case TShown::AtOpen:
                // The damaged topic where the open shows it; it is gone to and left, and the
                // rest of the tree is walked.
                EXPECT_EQ(Rows(p1), (QStringList{"A", "B", "C"}));
                EXPECT_EQ(Rows(p2), (QStringList{"?", "a2"}));
                ClickRow(p2, 0);
                readOnlyEmptyCard();
                // Typed over, it keeps what is stored: its caption and card take nothing.
                PanelsManager().SetEditMode(true);
                p2->CaptionEditor->setFocus(Qt::OtherFocusReason);
                QTest::keyClicks(p2->CaptionEditor, QStringLiteral("typed"));
                f->TextCard().txtSimpleText->setFocus(Qt::OtherFocusReason);
                QTest::keyClicks(f->TextCard().txtSimpleText, QStringLiteral("typed"));
                PanelsManager().SetEditMode(false);
                EXPECT_TRUE(p2->Nester->CardsUnread(0));
                ClickRow(p2, 1);
                EXPECT_EQ(p2->CurrentRow(), 1);
                ClickRow(p1, 1);
                EXPECT_EQ(Rows(p2), (QStringList{"b1", "b2"}));
                ClickRow(p2, 0);
                EXPECT_EQ(f->TextCard().txtSimpleText->toPlainText(), QStringLiteral("b1 text"));
                ClickRow(p1, 0);
                break;
            case TShown::OnThreadPath:
                // The Thread leads to it: its level fills the first panel, it is current.
                EXPECT_EQ(Rows(p1), (QStringList{"?", "a2"}));
                EXPECT_EQ(p1->CurrentRow(), 0);
                readOnlyEmptyCard();
                ClickRow(p1, 1);
                EXPECT_EQ(p1->CurrentRow(), 1);
                ClickRow(p1, 0);
                break;
            case TShown::ByOutlineTab:
                EXPECT_EQ(Rows(p2), (QStringList{"a1", "a2"}));
                f->NavPath().tsOutLine->SetTabIndex(2);
                EXPECT_EQ(Rows(p1), (QStringList{"B", "?", "b2"}));
                ClickRow(p1, 1);
                readOnlyEmptyCard();
                ClickRow(p1, 2);
                f->NavPath().tsOutLine->SetTabIndex(0);
                break;
            }
            ProcessEventsFor(0);
            ASSERT_EQ(Dialogs().Messages.size(), 1u)
                << "told once: " << Dialogs().Messages.back().Text.toStdString();
            EXPECT_EQ(Dialogs().Messages[0].Type, MsgType::Error);
            EXPECT_EQ(Dialogs().Messages[0].Text, ExceptionBoxText(QString::fromLatin1(d.message)));
            f->Datastructure().OpenDatastructureFile(main);
            EXPECT_EQ(Dialogs().Messages.size(), 1u);
        }
        Stop();
        ResetGlobals();
        EXPECT_EQ(ReadWholeFile(damaged), j.b) << "byte for byte as it was";
        EXPECT_FALSE(FileExists(CardFileName(damaged)));
    }
}

// The topic that cannot be read is deleted like any other; the others are renamed and
// stored, and the outline opens again without a word.
TEST_F(DamagedFiles, ATopicThatCannotBeReadIsDeletedAndTheRestWorks) {
    MakeDamageable(false);
    TJoinedBytes j(ReadWholeFile(damaged));
    j.SetOutline(j.Item({0, 0}), j.cards + 5000);
    WriteFileAtomic(damaged, j.b);
    f = Start({damaged});
    TKivStringGrid* p2 = f->Panels().sgdSecond;
    ClickRow(p2, 0);
    ASSERT_TRUE(p2->Nester->CardsUnread(0));
    KivAction* del = f->TextCard().acDelete;
    p2->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    del->Update();
    ASSERT_TRUE(del->isEnabled());
    del->Execute();
    ProcessEventsFor(0);
    EXPECT_EQ(Rows(p2), QStringList{"a2"});
    ClickRow(p2, 0);
    PanelsManager().SetEditMode(true);
    p2->CaptionEditor->setFocus(Qt::OtherFocusReason);
    p2->CaptionEditor->selectAll();
    QTest::keyClicks(p2->CaptionEditor, QStringLiteral("renamed"));
    PanelsManager().SetEditMode(false);
    ASSERT_EQ(Dialogs().Messages.size(), 1u);
    EXPECT_EQ(Dialogs().Messages[0].Text, ExceptionBoxText(QString::fromLatin1(kWrongDirectory)));
    Stop();
    EXPECT_EQ(ReadJoined(damaged).Tree, "A\n  renamed\nB\n  b1\n  b2\nC\n");
    ResetGlobals();
    Dialogs().Clear();
    f = Start({damaged});
    ProcessEventsFor(0);
    EXPECT_EQ(OpenPath(), damaged);
    EXPECT_TRUE(Dialogs().Messages.empty());
}

}  // namespace
}  // namespace kiv::wintest
