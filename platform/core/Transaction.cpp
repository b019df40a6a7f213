#include "platform/core/Transaction.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/KivError.h"

namespace kiv {

namespace {

constexpr char kMagic[8] = {'K', 'I', 'V', 'J', 'R', 'N', 'L', '1'};
constexpr size_t kHeaderSize = 32;  // magic, body size, body checksum, reserved

std::vector<TPairJournal*> g_journals;
int g_depth = 0;
std::function<void()> g_undone;
std::function<void(std::string_view)> g_step;

void Step(std::string_view name) {
    if (g_step) g_step(name);
}

void PutU64(std::string& s, uint64_t v) {
    for (int i = 0; i < 8; ++i) s += char(uint8_t(v >> (8 * i)));
}

uint64_t GetU64(const char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(p[i]);
    return v;
}

uint64_t Checksum(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string DirOf(const std::string& path) {
    auto p = path.find_last_of('/');
    if (p == std::string::npos) return ".";
    return p == 0 ? "/" : path.substr(0, p);
}

void TellUndone() {
    if (!g_undone) return;
    try {
        g_undone();
    } catch (...) {
    }
}

// The body of a journal: the two sizes, then per range kept: file (0 outline, 1 cards),
// offset, length, bytes.
struct TRecord {
    int File;
    uint64_t Off;
    std::string Bytes;
};
struct TJournalBody {
    uint64_t Size[2] = {0, 0};
    std::vector<TRecord> Records;
};

bool ParseBody(const std::string& s, TJournalBody& b) {
    if (s.size() < 16) return false;
    b.Size[0] = GetU64(s.data());
    b.Size[1] = GetU64(s.data() + 8);
    size_t at = 16;
    while (at < s.size()) {
        if (s.size() - at < 17) return false;
        const int file = s[at];
        const uint64_t off = GetU64(s.data() + at + 1), len = GetU64(s.data() + at + 9);
        at += 17;
        if ((file != 0 && file != 1) || len > s.size() - at) return false;
        b.Records.push_back({file, off, s.substr(at, size_t(len))});
        at += size_t(len);
    }
    return true;
}

void PutBack(BlockFile* files[2], const TJournalBody& b) {
    for (const TRecord& r : b.Records)
        if (!r.Bytes.empty()) files[r.File]->WriteAt(r.Off, r.Bytes.data(), r.Bytes.size());
    for (int i = 0; i < 2; ++i) {
        if (files[i]->Size() != b.Size[i]) files[i]->Truncate(b.Size[i]);
        files[i]->Sync();
    }
}

void RemoveJournal(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EFileError("Cannot delete file", path, errno);
    SyncDir(DirOf(path));
}

void DataSync(PosixBlockFile& f) {
    if (::fdatasync(f.Fd()) != 0) throw EFileError("Cannot flush", f.Path(), errno);
}

// Holding off for a scope, so that the commit reaches the file itself.
class TDirect {
public:
    explicit TDirect(PosixBlockFile& f) : f_(f) { f_.HoldWrites(false); }
    ~TDirect() { f_.HoldWrites(g_depth > 0); }
    TDirect(const TDirect&) = delete;
    TDirect& operator=(const TDirect&) = delete;

private:
    PosixBlockFile& f_;
};

}  // namespace

std::string JournalPathOf(const std::string& outlinePath) { return outlinePath + "-journal"; }

bool RollBackJournal(BlockFile& outline, BlockFile& cards, const std::string& journalPath) {
    if (!FileExists(journalPath)) return false;
    const std::string j = ReadWholeFile(journalPath);
    TJournalBody body;
    bool counts = j.size() >= kHeaderSize && std::memcmp(j.data(), kMagic, 8) == 0;
    if (counts) {
        const std::string b = j.substr(kHeaderSize);
        counts = GetU64(j.data() + 8) == b.size() && GetU64(j.data() + 16) == Checksum(b) &&
                 ParseBody(b, body);
    }
    if (counts) {
        BlockFile* files[2] = {&outline, &cards};
        PutBack(files, body);
    }
    RemoveJournal(journalPath);
    return counts;
}

TPairJournal::TPairJournal(PosixBlockFile& outline, PosixBlockFile& cards)
    : outline_(outline),
      cards_(cards),
      path_(JournalPathOf(outline.Path())),
      exceptions_(std::uncaught_exceptions()) {
    g_journals.push_back(this);
    Hold(g_depth > 0);
}

TPairJournal::~TPairJournal() {
    // Left by an exception, the work on the pair was not finished: what it held goes.
    if (std::uncaught_exceptions() > exceptions_) Discard();
    try {
        Commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kiv: %s\n", e.what());
    }
    Hold(false);
    g_journals.erase(std::remove(g_journals.begin(), g_journals.end(), this), g_journals.end());
}

void TPairJournal::Hold(bool on) {
    outline_.HoldWrites(on);
    cards_.HoldWrites(on);
}

bool TPairJournal::Discard() {
    const auto a = outline_.TakePending(), b = cards_.TakePending();
    return (a && a->Changed()) || (b && b->Changed());
}

void TPairJournal::Commit() {
    PosixBlockFile* files[2] = {&outline_, &cards_};
    std::unique_ptr<TPendingWrites> pending[2] = {outline_.TakePending(), cards_.TakePending()};
    TDirect direct0(outline_), direct1(cards_);
    if (hot_) {
        // A journal that could not take the pair back before: it goes first, and what was
        // held since is dropped with the rest of that state.
        RollBackJournal(outline_, cards_, path_);
        hot_ = false;
        if (pending[0] || pending[1]) throw EFileError("Cannot write", outline_.Path(), EIO);
    }
    bool changed[2];
    for (int i = 0; i < 2; ++i) changed[i] = pending[i] && pending[i]->Changed();
    if (!changed[0] && !changed[1]) return;

    // 1. What the writes replace.
    std::string body;
    for (int i = 0; i < 2; ++i)
        PutU64(body, pending[i] ? pending[i]->BaseSize() : files[i]->Size());
    for (int i = 0; i < 2; ++i) {
        if (!changed[i]) continue;
        for (const auto& [off, len] : pending[i]->ChangedRanges()) {
            std::string bytes(size_t(len), '\0');
            const size_t got = files[i]->ReadAt(off, bytes.data(), bytes.size());
            bytes.resize(got);
            body += char(i);
            PutU64(body, off);
            PutU64(body, got);
            body += bytes;
        }
    }
    try {
        // One sync makes body and header durable together: a header whose body did not all
        // land fails its checksum, and the pair is written only after the sync.
        Step("journal:write");
        auto j = PosixBlockFile::Open(path_, OpenMode::Truncate);
        std::string journal(kMagic, sizeof kMagic);
        PutU64(journal, body.size());
        PutU64(journal, Checksum(body));
        PutU64(journal, 0);
        journal += body;
        j->WriteAt(0, journal.data(), journal.size());
        Step("journal:sync");
        DataSync(*j);
        SyncDir(DirOf(path_));
    } catch (...) {
        ::unlink(path_.c_str());  // the pair is untouched
        throw;
    }
    // 3. The writes, growth first; then the pair synced. 4. The journal goes.
    try {
        for (int i = 0; i < 2; ++i) {
            if (!changed[i]) continue;
            for (const TPendingWrites::TPiece& p : pending[i]->ApplyOrder()) {
                Step("pair:write");
                files[i]->WriteAt(p.Off, p.Bytes, p.Size);
            }
            if (files[i]->Size() != pending[i]->Size()) files[i]->Truncate(pending[i]->Size());
        }
        Step("pair:sync");
        for (int i = 0; i < 2; ++i)
            if (changed[i]) DataSync(*files[i]);
        // Not synced in the folder: a crash that brings the journal back rolls this
        // command back, the whole of it; the next commit's folder sync makes it final.
        Step("journal:remove");
        if (::unlink(path_.c_str()) != 0) throw EFileError("Cannot delete file", path_, errno);
    } catch (...) {
        try {
            TJournalBody b;
            ParseBody(body, b);
            BlockFile* back[2] = {&outline_, &cards_};
            PutBack(back, b);
            RemoveJournal(path_);
        } catch (...) {
            hot_ = true;  // the next commit, or the next open, takes the pair back
        }
        throw;
    }
}

TTransaction::TTransaction() {
    if (g_depth++ == 0)
        for (TPairJournal* j : g_journals) j->Hold(true);
}

TTransaction::~TTransaction() {
    if (g_depth == 1 && !done_) {
        bool dropped = false;
        for (TPairJournal* j : g_journals) dropped = j->Discard() || dropped;
        if (dropped) TellUndone();
    }
    if (--g_depth == 0)
        for (TPairJournal* j : g_journals) j->Hold(false);
}

void TTransaction::Commit() {
    if (done_) return;
    done_ = true;
    if (g_depth == 1) CommitHeldWrites();
}

void CommitHeldWrites() {
    if (g_depth == 0) return;
    std::exception_ptr failure;
    for (TPairJournal* j : std::vector<TPairJournal*>(g_journals)) {
        try {
            j->Commit();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) {
        TellUndone();
        std::rethrow_exception(failure);
    }
}

void SetTransactionUndoneHook(std::function<void()> hook) { g_undone = std::move(hook); }
void SetJournalStepHook(std::function<void(std::string_view)> hook) { g_step = std::move(hook); }

}  // namespace kiv
