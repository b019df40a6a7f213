// Edits on a disk that fails one write (EIO) or a machine that dies just before it, at every
// write position of the edit (the journal's included): each edit is one transaction, so the
// pair read back holds the whole old or the whole new state, tree and bins alike, and a
// failed edit reports and leaves the old one. The edit runs in kivedit with the EIO shim
// preloaded; the files are read back with kivtree dump and kivedit bin.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/NestFunctions.h"
#include "engine/core/TreeText.h"
#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "tests/engine/core/ToolRun.h"

using namespace kiv;
using namespace kiv::test;

namespace {

std::string BinDir() {
    const char* bin = std::getenv("KIV_BIN_DIR");
    return bin && *bin ? std::string(bin) + "/" : ExecutableDir();
}

// kivedit with the shim and its settings ("KIV_EIO_FAIL=3"; empty: it only counts), and what
// it reads on standard input.
ToolRun Kivedit(const std::vector<std::string>& args, const std::string& setting = {},
                const std::string& input = {}) {
    std::string cmd = setting + " LD_PRELOAD=" + Quote(BinDir() + "libkiveioshim.so") +
                      " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " +
                      Quote(BinDir() + "kivedit");
    for (const auto& a : args) cmd += " " + Quote(a);
    const std::string in = TempDir() + "kivedit.in";
    const std::string out = TempDir() + "kivedit.out", err = TempDir() + "kivedit.err";
    WriteFileAtomic(in, input);
    cmd += " <" + in + " >" + out + " 2>" + err;
    const int st = std::system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, Slurp(out), Slurp(err)};
}

int WritesOf(const std::string& err) {
    const size_t at = err.rfind("writes ");
    return at == std::string::npos ? -1 : std::atoi(err.c_str() + at + 7);
}

std::string Dump(const std::string& kiv) {
    const ToolRun r = Kivtree({"dump", "--cards", kiv});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::string Bin(const std::string& kiv) {
    const ToolRun r = Kivedit({"bin", kiv});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

void CopyPair(const std::string& from, const std::string& to) {
    WriteFileAtomic(to, ReadWholeFile(from));
    WriteFileAtomic(CardFilePathOf(to), ReadWholeFile(CardFilePathOf(from)));
}

// Thirty topics under P, grown into two blocks as a nest grows: P(t1..t15) gets t16..t30
// appended (the second block made by the growth), Q that held them dropped.
void MakeTwoBlockPair(const std::string& kiv) {
    std::string p = "P(", q = "Q(";
    for (int i = 1; i <= 15; ++i) p += "t" + std::to_string(i) + " ";
    for (int i = 16; i <= 30; ++i) q += "t" + std::to_string(i) + " ";
    MakeTreePair(kiv, p + ") " + q + ")");
    TTreePairFiles pair = OpenTreePair(kiv, true);
    BlockFile* f = pair.kiv.get();
    TItemArray top, moved;
    ReadNestItems(f, ReadRootNest(f), top);
    ReadNestItems(f, top[1].ChildNest, moved);
    AddNestItems(f, top[0].ChildNest, moved);
    WriteNestItems(f, ReadRootNest(f), {top[0]});
}

struct EditCase {
    const char* name;
    const char* tree;
    const char* op;          // a kivedit edit
    const char* target;      // its topic's caption (a trail for "card")
    const char* dir = "";    // for a move
    bool twoBlocks = false;  // the tree is MakeTwoBlockPair's
    size_t cardSize = 0;     // for "card": the text stored, in bytes
};

class FailingWrites : public ::testing::TestWithParam<EditCase> {};

TEST_P(FailingWrites, EveryWritePositionLeavesTheOldOrTheNewState) {
    const EditCase& c = GetParam();
    const std::string op = c.op;
    const std::string fixture = TempDir() + c.name + "-fixture.kiv";
    if (c.twoBlocks) MakeTwoBlockPair(fixture);
    else MakeTreePair(fixture, c.tree);
    // The second topic (the only one of the two-block tree) carries a text card, and, in the
    // trees that give it, children.
    const ToolRun card =
        Kivtree({"setcard", fixture, c.twoBlocks ? "0" : "1", "2"}, "the card of B\n");
    ASSERT_EQ(card.status, 0) << card.err;
    const std::string oldDump = Dump(fixture), oldBin = Bin(fixture);
    std::vector<std::string> args{op, "", c.target};
    if (op == "move") args.push_back(c.dir);
    std::string input;
    for (size_t i = 0; input.size() < c.cardSize; ++i)
        input += "line " + std::to_string(i) + " of a card that grows over chunks\n";

    const std::string work = TempDir() + c.name + ".kiv";
    CopyPair(fixture, work);
    args[1] = work;
    const ToolRun done = Kivedit(args, {}, input);
    ASSERT_EQ(done.status, 0) << done.err;
    const int writes = WritesOf(done.err);
    ASSERT_GT(writes, 0) << "the shim saw no write: " << done.err;
    const std::string newDump = Dump(work), newBin = Bin(work);
    ASSERT_TRUE(newDump != oldDump || newBin != oldBin);
    if (op == "cut") {
        EXPECT_NE(newBin.find("the card of B"), std::string::npos) << newBin;
        EXPECT_NE(newBin.find("  b1"), std::string::npos) << newBin;
    }

    for (const char* mode : {"KIV_EIO_FAIL", "KIV_EIO_KILL"}) {
        const bool killed = std::string(mode) == "KIV_EIO_KILL";
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(std::string(mode) + "=" + std::to_string(n));
            CopyPair(fixture, work);
            const ToolRun r = Kivedit(args, std::string(mode) + "=" + std::to_string(n), input);
            const std::string dump = Dump(work), bin = Bin(work);
            const bool before = dump == oldDump && bin == oldBin;
            const bool after = dump == newDump && bin == newBin;
            EXPECT_TRUE(before || after) << dump << "---\n" << bin;
            if (!killed) {
                EXPECT_EQ(r.status, 1) << "the failure was not reported: " << r.err;
                EXPECT_TRUE(before) << "a failed edit is taken back";
            }
            EXPECT_FALSE(FileExists(JournalPathOf(work))) << "the reader rolled it back";
        }
    }
}

// t1..t8 in one block; thirty topics in two blocks, moved inside the first block and from
// the second into the first; a topic into the previous topic's children (its old nest
// keeps others, or is left empty) and out to its parent's level; a cut and a delete of a
// topic with a card and a branch; a join and a split; a text card growing over chunks.
INSTANTIATE_TEST_SUITE_P(
    Edits, FailingWrites,
    ::testing::Values(EditCase{"OneBlock", "t1 t2 t3 t4 t5 t6 t7 t8", "move", "t6", "up"},
                      EditCase{"TwoBlocks", "", "move", "t6", "up", true},
                      EditCase{"TwoBlocksAcross", "", "move", "t21", "up", true},
                      EditCase{"BetweenNests", "A(a1 a2 a3) B(b1 b2 b3)", "move", "b1", "up"},
                      EditCase{"EmptyingItsNest", "A(a1 a2) B(b1)", "move", "b1", "up"},
                      EditCase{"OutOfItsNest", "A(a1 a2) B(b1)", "move", "a2", "out"},
                      EditCase{"Cut", "A(a1 a2) B(b1(c1) b2) C", "cut", "B"},
                      EditCase{"Delete", "A(a1 a2) B(b1(c1) b2) C", "delete", "B"},
                      EditCase{"Join", "A B(b1) C(c1 c2) D", "join", "B"},
                      EditCase{"Split", "A \"B and more\"(b1) C", "split", "B and more"},
                      EditCase{"CardOverChunks", "A B(b1) C", "card", "1", "", false, 20000}),
    [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

struct RestoreCase {
    const char* name;
    const char* tree;
    const char* caption;  // the topic cut, then restored
    bool toLost;          // its trail leads nowhere: the restore moves it to the lost branches
};

class FailingRestores : public ::testing::TestWithParam<RestoreCase> {};

// A restore killed or failing at each of its writes: the topic is in its place and not in
// the bin, or in the bin and not in the tree; an entry moving to the lost branches is in one
// of the two bins. Whatever is left, one more restore ends with the topic in its place once
// and no entry.
TEST_P(FailingRestores, EveryWritePositionLeavesTheTopicOnceOrInTheBin) {
    const RestoreCase& c = GetParam();
    const std::string fixture = TempDir() + c.name + "-fixture.kiv";
    MakeTreePair(fixture, c.tree);
    ASSERT_EQ(Kivtree({"setcard", fixture, "1", "2"}, "the card of B\n").status, 0);
    const std::string wholeDump = Dump(fixture);
    const ToolRun cut = Kivedit({"cut", fixture, c.caption});
    ASSERT_EQ(cut.status, 0) << cut.err;
    const std::string cutDump = Dump(fixture), cutBin = Bin(fixture);
    ASSERT_NE(cutDump, wholeDump);

    const std::string work = TempDir() + c.name + ".kiv";
    CopyPair(fixture, work);
    const ToolRun done = Kivedit({"restore", work, c.caption});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, c.toLost ? "lost\n" : "restored\n");
    const int writes = WritesOf(done.err);
    ASSERT_GT(writes, 0) << done.err;
    const std::string newDump = Dump(work), newBin = Bin(work);
    // Stored at once: the program that restored it never closed the pair.
    EXPECT_EQ(newDump, c.toLost ? cutDump : wholeDump);
    EXPECT_EQ(newBin, c.toLost ? "lost:\n" + cutBin : "") << newBin;

    for (const char* mode : {"KIV_EIO_FAIL", "KIV_EIO_KILL"}) {
        const bool killed = std::string(mode) == "KIV_EIO_KILL";
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(std::string(mode) + "=" + std::to_string(n));
            CopyPair(fixture, work);
            const ToolRun r =
                Kivedit({"restore", work, c.caption}, std::string(mode) + "=" + std::to_string(n));
            const std::string dump = Dump(work), bin = Bin(work);
            const bool before = dump == cutDump && bin == cutBin;
            const bool after = dump == newDump && bin == newBin;
            EXPECT_TRUE(before || after) << dump << "---\n" << bin;
            if (!killed) {
                EXPECT_TRUE(r.status == 1 ? before : after) << r.err;
            }
            if (c.toLost) continue;
            const ToolRun again = Kivedit({"restore", work, c.caption});
            if (after) {
                EXPECT_EQ(again.status, 1) << "no entry left";
                continue;
            }
            ASSERT_EQ(again.status, 0) << again.err;
            EXPECT_EQ(again.out, "restored\n");
            EXPECT_EQ(Dump(work), wholeDump) << "the topic once, in its place";
            EXPECT_EQ(Bin(work), "");
        }
    }
}

// A topic with a card and a branch back to the top level; a topic whose trail has no
// place any more (cut from a nest below the top, with a trail of one node).
INSTANTIATE_TEST_SUITE_P(
    Restores, FailingRestores,
    ::testing::Values(RestoreCase{"Restore", "A(a1 a2) B(b1(c1) b2) C", "B", false},
                      RestoreCase{"RestoreToLost", "A(a1 a2) B(b1(c1) b2) C", "b1", true}),
    [](const ::testing::TestParamInfo<RestoreCase>& i) { return std::string(i.param.name); });

// The thirty topics of the two-block cases do stand in two blocks, the second as a
// nest's growth makes it.
TEST(FailingWritesFixture, ThirtyTopicsStandInTwoBlocks) {
    const std::string kiv = TempDir() + "thirty.kiv";
    MakeTwoBlockPair(kiv);
    TTreePairFiles pair = OpenTreePair(kiv, false);
    TItemArray top, children;
    ReadNestItems(pair.kiv.get(), ReadRootNest(pair.kiv.get()), top);
    ASSERT_EQ(top.size(), 1u);
    ReadNestItems(pair.kiv.get(), top[0].ChildNest, children);
    EXPECT_EQ(children.size(), 30u);
    TNestHeader h;
    ReadNestHeader(pair.kiv.get(), top[0].ChildNest, h);
    EXPECT_NE(h.Next, 0u);
    EXPECT_LT(h.Count, 30);
}

}  // namespace
