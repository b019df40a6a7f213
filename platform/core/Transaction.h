#pragma once
// One command, one transaction. The writes a command makes to an open pair (outline file and
// card file) wait in memory until the command ends (reads see them), and are then committed
// through a rollback journal beside the pair ("x.kiv-journal"):
//   1. the journal gets the files' sizes and the bytes the writes replace, under a header
//      with their checksum, which makes it count; it is synced, and so is the folder;
//   2. the writes go to the pair, what grows a file first (a full disk fails before anything
//      stored is overwritten), and the pair is synced;
//   3. the journal is removed.
// A crash before the end of 1 leaves the pair untouched and a journal that does not count;
// after it, the journal takes the pair back to the old state (RollBackJournal, which every
// open runs). A sync per command, not per write.
// A write failing in 3 is taken back from the journal at once and raised once. The journal
// exists only while a command commits.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/BlockFile.h"

namespace kiv {

std::string JournalPathOf(const std::string& outlinePath);

// Puts back what the journal beside the pair kept, syncs the pair and removes the journal;
// one that never counted is only removed. The files are opened for writing, by the caller's
// lock. Returns whether the pair was taken back. Raises EFileError when that fails (the
// journal stays for the next open).
bool RollBackJournal(BlockFile& outline, BlockFile& cards, const std::string& journalPath);

// An open pair taking part in transactions for as long as it lives.
class TPairJournal {
public:
    TPairJournal(PosixBlockFile& outline, PosixBlockFile& cards);
    // Commits what is held (drops it when an exception is leaving the scope); a failure
    // leaves the old state (and a line on stderr).
    ~TPairJournal();
    TPairJournal(const TPairJournal&) = delete;
    TPairJournal& operator=(const TPairJournal&) = delete;

    // Commits the writes held so far (they stay held after). Raises EFileError when a write
    // failed: the pair then holds the state before them.
    void Commit();
    // Drops the writes held; returns whether there were any.
    bool Discard();
    void Hold(bool on);

private:
    PosixBlockFile& outline_;
    PosixBlockFile& cards_;
    std::string path_;
    bool hot_ = false;  // a journal that could not take the pair back is still there
    int exceptions_;
};

// A scope of writes. Scopes nest: only the outermost commits; an inner one joins it. Left
// without Commit (an exception), the outermost drops the writes held.
class TTransaction {
public:
    TTransaction();
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    // Raises EFileError as TPairJournal::Commit does.
    void Commit();

private:
    bool done_ = false;
};

// Commits what the running transaction holds so far, for a store that reports its own
// failure where it happens (a card stored at a topic change keeps its text in the editor);
// raises as TTransaction::Commit does. Nothing outside a transaction (the writes went
// through).
void CommitHeldWrites();

// Told after a transaction's writes were dropped or taken back: the files hold the state
// before the command, which whoever shows them reads again.
void SetTransactionUndoneHook(std::function<void()> hook);
// Called before each step of a commit ("journal:write", "journal:sync", "pair:write",
// "pair:sync", "journal:remove"), so that tests can end the process there.
void SetJournalStepHook(std::function<void(std::string_view)> hook);

}  // namespace kiv
