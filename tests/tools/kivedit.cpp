// kivedit: one outline edit on an open pair, made as an outline panel makes it, for the
// tests of failing writes (run under the EIO shim, which only this edit arms).
//   kivedit move PATH.kiv CAPTION up|down|in|out
//                          the topic with that caption moved by key in a tree-mode panel
//                          showing every topic
//   kivedit cut PATH.kiv CAPTION
//                          the topic taken into the Recycled Bin, the bins stored as the
//                          open window stores them; nothing is written at the end (the pair
//                          stays as a killed program leaves it)
// Each edit is one transaction, as a command of the window is.
//   kivedit restore PATH.kiv CAPTION
//                          the Recycled Bin's first entry with that caption put back as the
//                          bin's window restores it ("restored", "in place" or "lost" on
//                          standard output); nothing is written at the end
//   kivedit delete|join|split PATH.kiv CAPTION
//                          the topic deleted for good; joined with the topic after it (its
//                          text card appended); its caption split at its first blank
//   kivedit card PATH.kiv TRAIL
//                          standard input stored as the text card of the topic at TRAIL
//   kivedit bin PATH.kiv   the stored Recycled Bin: per entry its caption, its text card
//                          ("| " lines) and its branch (two blanks of indent per level);
//                          then, when there are any, "lost:" and the lost branches' entries
// After an edit, "writes N" on standard error: the outline and card writes it made.
// Errors: one line on stderr, exit status 1.
#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Cards.h"
#include "engine/core/NestFunctions.h"
#include "engine/core/Nester.h"
#include "engine/core/OutlineEdits.h"
#include "engine/core/RecycledBin.h"
#include "engine/core/TopicEdits.h"
#include "engine/core/TreeText.h"
#include "platform/core/KivError.h"
#include "platform/core/KivStrings.h"

namespace {

using namespace kiv;

struct TShim {
    void (*arm)() = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, "kiv_eio_arm"));
    int (*writes)() = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "kiv_eio_writes"));
};

void LoadBins(TDBCards& db) {
    db.LoadDirAddress();
    std::string card;
    db.ReadCard(kDBCardRecycled, card);
    RecycledBin().LoadFromString(card);
    db.ReadCard(kDBCardLostBin, card);
    LostBin().LoadFromString(card);
}

int FindCaption(TNester& m, const std::string& caption) {
    for (int r = 0; r < m.RowCount(); ++r)
        if (m.Caption(r) == caption) return r;
    throw EKivError("no topic \"" + caption + "\"");
}

// The edit armed and as one transaction; "writes N" after it.
template <class F>
int Run(const TShim& shim, F&& edit) {
    if (shim.arm) shim.arm();
    int status = 0;
    try {
        TTransaction command;
        edit();
        command.Commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    std::fprintf(stderr, "writes %d\n", shim.writes ? shim.writes() : -1);
    return status;
}

int Restore(TTreePairFiles& pair, const std::string& caption, const TShim& shim) {
    TCards cards;
    cards.SetCardFile(pair.dsc.get());
    int entry = -1;
    for (int i = 0; entry < 0 && i < RecycledBin().Count(); ++i)
        if (RecycledBin().ItemCaption(i, cards) == caption) entry = i;
    if (entry < 0) throw EKivError("no entry \"" + caption + "\" in the Recycled Bin");
    return Run(shim, [&] {
        const TRestoreResult r =
            RestoreEntry(pair.kiv.get(), cards, RecycledBin(), entry, LostBin());
        std::printf("%s\n", !r.Restored ? "lost" : r.AlreadyInTree ? "in place" : "restored");
    });
}

int Edit(int argc, char** argv) {
    const std::string op = argv[1];
    TTreePairFiles pair = OpenTreePair(argv[2], true);
    TDBCards db;
    db.SetCardFile(pair.dsc.get());
    LoadBins(db);
    SetRecycledStoreWriter([&db] { WriteRecycledCards(db); });
    const TShim shim;
    if (op == "restore") return Restore(pair, argv[3], shim);
    if (op == "card") {
        std::string text;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) text.append(buf, n);
        return Run(shim, [&] {
            StoreTrailCard(pair.kiv.get(), pair.dsc.get(), argv[3], kCardText, text);
        });
    }

    TNester m;
    m.SetNestFile(pair.kiv.get());
    m.SetCardFile(pair.dsc.get());
    m.RootNest = ReadRootNest(pair.kiv.get());
    m.LoadBranch(-1, false);
    for (int r = 0; r < m.RowCount(); ++r) m.Expand(r);
    TPanelContext c;
    c.Model = &m;
    c.TreeMode = true;
    m.SetCurrentRow(FindCaption(m, argv[3]));

    const int row = m.CurrentRow();
    return Run(shim, [&] {
        if (op == "move") {
            const std::string d = argc > 4 ? argv[4] : "";
            const int dir = d == "up" ? mdUp : d == "down" ? mdDown : d == "in" ? mdIn : mdOut;
            if (!MoveMarkedRowsByKey(c, dir)) throw EKivError("nothing moved");
        } else if (op == "cut" || op == "delete") {
            if (DeleteMarkedRows(c, op == "cut", true) != 1) throw EKivError("nothing deleted");
        } else if (op == "join") {
            const int next = m.NextSibling(row, true);
            if (next < 0 || next >= m.RowCount()) throw EKivError("nothing to join");
            m.SetMarked(next, true);
            const auto text = [&](int r) {
                std::string t;
                TCards cards;
                cards.SetCardFile(pair.dsc.get());
                cards.ReadCard(kCardText, uint32_t(m.CardDir(r)), t);
                return t;
            };
            if (!JoinMarkedRows(c, text)) throw EKivError("nothing joined");
        } else if (op == "split") {
            const std::string caption = m.Caption(row);
            const size_t blank = caption.find(' ');
            if (blank == std::string::npos) throw EKivError("no blank to split at");
            if (SplitRowCaption(c, caption.substr(0, blank), caption.substr(blank + 1)) < 0)
                throw EKivError("nothing split");
        } else {
            throw EKivError("unknown edit \"" + op + "\"");
        }
    });
}

void PrintBranch(BlockFile* f, TCards& cards, uint32_t nest, int depth, std::string& out) {
    TItemArray items;
    ReadNestItems(f, nest, items);
    for (const TNestItem& it : items) {
        std::string caption;
        cards.ReadCaption(it.CardDir, caption);
        out += std::string(size_t(depth) * 2, ' ') + caption + "\n";
        PrintBranch(f, cards, it.ChildNest, depth + 1, out);
    }
}

int Bin(const char* path) {
    TTreePairFiles pair = OpenTreePair(path, false);
    TDBCards db;
    db.SetCardFile(pair.dsc.get());
    LoadBins(db);
    TCards cards;
    cards.SetCardFile(pair.dsc.get());
    std::string out;
    auto print = [&](const TRecycledBin& bin) {
        for (int i = 0; i < bin.Count(); ++i) {
            const TRecycledRecord r = bin.GetItem(i);
            std::string caption, text;
            cards.ReadCaption(r.CardDir, caption);
            cards.ReadCard(kCardText, r.CardDir, text);
            out += caption + "\n";
            for (const std::string& line : SplitLines(text)) out += "| " + line + "\n";
            PrintBranch(pair.kiv.get(), cards, r.ChildNest, 1, out);
        }
    };
    print(RecycledBin());
    if (LostBin().Count() > 0) {
        out += "lost:\n";
        print(LostBin());
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string op = argc > 1 ? argv[1] : "";
        if (op == "bin" && argc == 3) return Bin(argv[2]);
        const bool one = op == "cut" || op == "restore" || op == "delete" || op == "join" ||
                         op == "split" || op == "card";
        if ((op == "move" && argc == 5) || (one && argc == 4)) return Edit(argc, argv);
        std::fprintf(
            stderr,
            "usage: kivedit move|cut|restore|delete|join|split PATH.kiv CAPTION [up|down|in|out] "
            "| card PATH.kiv TRAIL | "
            "bin PATH.kiv\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
