// A joined datastructure file read as the window opens and shows it: the trailer check, the
// datastructure-level cards, the marks checked against the outline, the root nest, then the
// outline model over every row of every level with each row's drawing and the cards the
// panes read. Only the data layer's own exceptions may come out; a row's drawing never
// raises (a topic whose cards cannot be read is kept unread), and reading never changes a
// byte.
//
// Input: the joined file's bytes.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Cards.h"
#include "engine/core/DatastructureFiles.h"
#include "engine/core/Marks.h"
#include "engine/core/NestFunctions.h"
#include "engine/core/Nester.h"
#include "engine/core/OutlineEdits.h"
#include "platform/core/KivError.h"
#include "tests/fuzz/FuzzFolder.h"

using namespace kiv;

namespace {

// Rows read per input: many screens of a large level.
constexpr int kMaxRows = 4000;

template <class Fn>
void DataLayer(Fn&& fn) {
    try {
        fn();
    } catch (const EKivError&) {
        // The open refuses it, or the window shows the message.
    }
}

// What a panel asks of a row to draw it: nothing of it may raise.
void DrawRow(const TNester& m, int r) {
    try {
        (void)m.Caption(r);
        (void)m.FontColor(r);
        (void)m.GetFontStyle(r);
        (void)m.IsLocked(r);
        (void)m.IsClone(r);
        (void)m.HasText(r);
        (void)m.CardsUnread(r);
        (void)m.ChildNest(r);
        (void)const_cast<TNester&>(m).LaunchList().Count(r);
    } catch (...) {
        __builtin_trap();
    }
}

void ShowOutline(BlockFile& outline, BlockFile& cards) {
    TDBCards db;
    db.SetCardFile(&cards);
    db.LoadDirAddress();
    std::string card;
    for (uint8_t kind : {kDBCardTextBin, kDBCardLaunchBin, kDBCardRecycled, kDBCardLostBin})
        DataLayer([&] { db.ReadCard(kind, card); });

    uint32_t root = 0;
    bool opened = false;
    DataLayer([&] {
        root = ReadCheckedRootNest(&outline);
        opened = true;
    });
    if (!opened) return;

    DataLayer([&] {
        std::string blob;
        db.ReadCard(kDBCardMarks, blob);
        TCards trailCards;
        trailCards.SetCardFile(&cards);
        TQuickJump threads, quickJumps;
        DeserializeMarks(blob, threads, quickJumps, [&](TNavigator& trail) {
            return ValidateTrail(&outline, trailCards, trail);
        });
    });

    // Each level as a panel loads it, every nest once (clones share theirs, a damaged file
    // may loop); one row of each opened in place as the Document View opens them.
    TNester m;
    m.SetNestFile(&outline);
    m.SetCardFile(&cards);
    m.OnCardsUnread = [](TNester*, const std::string&) {};  // as the panels take it
    std::vector<uint32_t> levels{root};
    std::unordered_set<uint32_t> seen{root};
    int rows = 0;
    for (size_t i = 0; i < levels.size() && rows < kMaxRows; ++i) {
        m.RootNest = levels[i];
        DataLayer([&] { m.LoadBranch(-1, false); });
        const int shown = m.RowCount();
        for (int r = 0; r < shown && rows < kMaxRows; ++r, ++rows) {
            DrawRow(m, r);
            // The cards the panes read for the current topic (caption and links came above).
            for (uint8_t kind : {kCardText, kCardGraphic, kCardExternal})
                DataLayer([&] { m.Cards().ReadRowCard(kind, r, card); });
            const uint32_t child = uint32_t(m.ChildNest(r));
            if (NestFollowed(child) && seen.insert(child).second) levels.push_back(child);
        }
        for (int r = 0; r < shown; ++r) {
            if (!NestFollowed(uint32_t(m.ChildNest(r)))) continue;
            DataLayer([&] { m.Expand(r); });
            for (int c = r + 1; c < m.RowCount() && m.Level(c) > 0; ++c) DrawRow(m, c);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kiv::fuzz::UsePrivateProgramFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The split's check: a file not in joined form is refused as it is.
    MemoryBlockFile joined(bytes);
    TJoinedTrailer trailer;
    if (!ReadJoinedTrailer(joined, trailer)) return 0;
    const std::string cardPart = bytes.substr(0, size_t(trailer.CardSize));
    const std::string outlinePart = bytes.substr(size_t(trailer.CardSize), trailer.OutlineSize);
    MemoryBlockFile cards(cardPart), outline(outlinePart);
    ShowOutline(outline, cards);
    if (cards.Bytes() != cardPart || outline.Bytes() != outlinePart) __builtin_trap();
    return 0;
}
