// Writes held for a transaction, and their commit through the journal beside the pair.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/KivError.h"
#include "platform/core/PendingWrites.h"
#include "platform/core/Transaction.h"
#include "tests/FileSizeLimit.h"

using namespace kiv;

namespace {

std::string Read(TPendingWrites& p, const std::string& file, uint64_t off, size_t n) {
    std::string out(n, '?');
    out.resize(p.Read(off, out.data(), n, [&](uint64_t o, char* b, size_t k) {
        const size_t got = o >= file.size() ? 0 : std::min<size_t>(k, file.size() - o);
        file.copy(b, got, size_t(o));
        return got;
    }));
    return out;
}

// Random writes and cuts over a file, against a string that takes them directly: the held
// writes read the same at every step; applied in their order to the file, they make the
// same bytes; the ranges they name, put back from the old file, make the old one again.
TEST(PendingWrites, ReadApplyAndTakeBackAgreeWithTheWritesMadeDirectly) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::string file(rng() % 200, '\0');
        for (char& ch : file) ch = char('a' + rng() % 26);
        std::string model = file;
        TPendingWrites p(file.size());
        for (int step = 0; step < 12; ++step) {
            if (rng() % 5 == 0) {
                const uint64_t size = rng() % 300;
                p.Truncate(size);
                model.resize(size_t(size), '\0');
            } else {
                const uint64_t off = rng() % 260;
                std::string bytes(1 + rng() % 40, char('A' + step));
                p.Write(off, bytes.data(), bytes.size());
                if (model.size() < off + bytes.size()) model.resize(off + bytes.size(), '\0');
                model.replace(size_t(off), bytes.size(), bytes);
            }
            ASSERT_EQ(p.Size(), model.size());
            ASSERT_EQ(Read(p, file, 0, model.size() + 5), model);
            const uint64_t at = rng() % (model.size() + 1);
            ASSERT_EQ(Read(p, file, at, 7), model.substr(size_t(at), 7));
        }
        std::string applied = file;
        bool inside = false;
        for (const TPendingWrites::TPiece& piece : p.ApplyOrder()) {
            // Growth first: nothing inside the old file is written before the last growth.
            if (piece.Off < file.size()) {
                inside = true;
            } else {
                ASSERT_FALSE(inside);
            }
            if (applied.size() < piece.Off + piece.Size)
                applied.resize(piece.Off + piece.Size, '\0');
            applied.replace(size_t(piece.Off), piece.Size, piece.Bytes, piece.Size);
        }
        applied.resize(size_t(p.Size()), '\0');
        ASSERT_EQ(applied, model);
        for (const auto& [off, len] : p.ChangedRanges()) {
            if (applied.size() < off + len) applied.resize(size_t(off + len), '\0');
            applied.replace(size_t(off), size_t(len), file, size_t(off), size_t(len));
        }
        applied.resize(file.size());
        ASSERT_EQ(applied, file);
    }
}

struct Pair {
    std::string outlinePath, cardsPath;
    std::unique_ptr<PosixBlockFile> outline, cards;
    std::unique_ptr<TPairJournal> journal;

    explicit Pair(const std::string& name)
        : outlinePath(TempDir() + name + ".kiv"), cardsPath(TempDir() + name + ".dsc") {
        WriteFileAtomic(outlinePath, std::string(64, 'o'));
        WriteFileAtomic(cardsPath, std::string(64, 'c'));
        outline = PosixBlockFile::Open(outlinePath, OpenMode::ReadWrite, true);
        cards = PosixBlockFile::Open(cardsPath, OpenMode::ReadWrite, true);
        journal = std::make_unique<TPairJournal>(*outline, *cards);
    }
    // A command's writes: one grows the outline, one overwrites the cards.
    void Edit() {
        outline->Append(std::string(100, 'N').data(), 100);
        cards->WriteAt(0, "NEW!", 4);
    }
};

TEST(Transaction, WritesWaitForTheCommitAndReadsSeeThem) {
    Pair p("held");
    {
        TTransaction t;
        p.Edit();
        EXPECT_EQ(p.outline->Size(), 164u);
        std::string head(4, '\0');
        p.cards->ReadAt(0, head.data(), 4);
        EXPECT_EQ(head, "NEW!");
        EXPECT_EQ(ReadWholeFile(p.cardsPath), std::string(64, 'c'));
        EXPECT_EQ(ReadWholeFile(p.outlinePath).size(), 64u);
        t.Commit();
    }
    EXPECT_EQ(ReadWholeFile(p.outlinePath), std::string(64, 'o') + std::string(100, 'N'));
    EXPECT_EQ(ReadWholeFile(p.cardsPath), "NEW!" + std::string(60, 'c'));
    EXPECT_FALSE(FileExists(JournalPathOf(p.outlinePath)));
}

TEST(Transaction, AnInnerScopeJoinsAndAScopeLeftByAnExceptionDropsTheWrites) {
    Pair p("dropped");
    try {
        TTransaction outer;
        {
            TTransaction inner;
            p.Edit();
            inner.Commit();  // joins the outer one: nothing is written yet
        }
        EXPECT_EQ(ReadWholeFile(p.cardsPath), std::string(64, 'c'));
        throw EKivError("the command failed");
    } catch (const EKivError&) {
    }
    EXPECT_EQ(ReadWholeFile(p.outlinePath), std::string(64, 'o'));
    EXPECT_EQ(ReadWholeFile(p.cardsPath), std::string(64, 'c'));
    EXPECT_EQ(p.outline->Size(), 64u);
}

// A pair closed inside a command (the target of branches appended to another datastructure)
// commits its writes when its work is done, and drops them when an exception ends it.
TEST(Transaction, APairClosedInsideACommandCommitsUnlessAnExceptionClosesIt) {
    TTransaction command;
    std::string outline, cards;
    try {
        Pair p("thrown");
        outline = p.outlinePath;
        cards = p.cardsPath;
        p.Edit();
        throw EKivError("the copy failed");
    } catch (const EKivError&) {
    }
    EXPECT_EQ(ReadWholeFile(outline), std::string(64, 'o'));
    EXPECT_EQ(ReadWholeFile(cards), std::string(64, 'c'));
    {
        Pair p("closed");
        outline = p.outlinePath;
        p.Edit();
    }
    EXPECT_EQ(ReadWholeFile(outline).size(), 164u);
}

// A disk that cannot take the growth: the commit fails before a byte of the pair is
// overwritten, takes the growth back, and raises once.
TEST(Transaction, AFailingWriteLeavesTheOldStateAndRaises) {
    Pair p("full");
    TTransaction t;
    p.Edit();
    {
        test::FileSizeLimit limit(p.cardsPath);  // 64 bytes: the journal fits, the growth not
        EXPECT_THROW(t.Commit(), EFileError);
    }
    EXPECT_EQ(ReadWholeFile(p.outlinePath), std::string(64, 'o'));
    EXPECT_EQ(ReadWholeFile(p.cardsPath), std::string(64, 'c'));
    EXPECT_FALSE(FileExists(JournalPathOf(p.outlinePath)));
}

// A crash at every step of a commit (a child process ends there): what the next open finds
// is rolled back to the old state or, once the journal is gone, is the new one.
TEST(Transaction, ACrashAtEveryStepOfTheCommitLeavesTheOldOrTheNewState) {
    const std::string oldOutline(64, 'o'), oldCards(64, 'c');
    const std::string newOutline = oldOutline + std::string(100, 'N');
    const std::string newCards = "NEW!" + oldCards.substr(4);
    const std::string dir = TempDir();  // made before the children, which share it
    bool reachedTheEnd = false;
    for (int k = 0; !reachedTheEnd && k < 50; ++k) {
        SCOPED_TRACE(k);
        const std::string name = "crash" + std::to_string(k);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            SetJournalStepHook([&](std::string_view) {
                if (step++ == k) ::_exit(0);
            });
            Pair p(name);
            TTransaction t;
            p.Edit();
            t.Commit();
            ::_exit(step > k ? 0 : 3);  // 3: the commit has fewer steps
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        reachedTheEnd = WEXITSTATUS(status) == 3;
        const std::string kiv = dir + name + ".kiv", dsc = dir + name + ".dsc";
        auto o = PosixBlockFile::Open(kiv, OpenMode::ReadWrite);
        auto c = PosixBlockFile::Open(dsc, OpenMode::ReadWrite);
        RollBackJournal(*o, *c, JournalPathOf(kiv));
        EXPECT_FALSE(FileExists(JournalPathOf(kiv)));
        const std::string nowOutline = ReadWholeFile(kiv), nowCards = ReadWholeFile(dsc);
        const bool before = nowOutline == oldOutline && nowCards == oldCards;
        const bool after = nowOutline == newOutline && nowCards == newCards;
        EXPECT_TRUE(before || after) << nowOutline << "\n" << nowCards;
        if (reachedTheEnd) {
            EXPECT_TRUE(after);
        }
    }
    EXPECT_TRUE(reachedTheEnd);
}

}  // namespace
