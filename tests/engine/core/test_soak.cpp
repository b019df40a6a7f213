// Random edits in kivedit with the machine dying at a random write of one edit in four, each
// followed by an open and close of the datastructure (kivtree pack and unpack, which recover
// it): every topic ever made stays in the tree or the Recycled Bin, and every text card
// stored holds its last text, or the one before when the last store was killed. Seeded:
// KIV_SOAK_SEED picks the first seed, KIV_SOAK_RUNS and KIV_SOAK_STEPS the length (`make
// soak` runs a long one); a failure names its seed and step.
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TreeText.h"
#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "tests/engine/core/ToolRun.h"

using namespace kiv;
using namespace kiv::test;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string Bin() {
    const char* bin = std::getenv("KIV_BIN_DIR");
    return bin && *bin ? std::string(bin) + "/" : ExecutableDir();
}

ToolRun Kivedit(const std::vector<std::string>& args, const std::string& setting,
                const std::string& input = {}) {
    std::string cmd = setting + " LD_PRELOAD=" + Quote(Bin() + "libkiveioshim.so") +
                      " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " +
                      Quote(Bin() + "kivedit");
    for (const auto& a : args) cmd += " " + Quote(a);
    const std::string in = TempDir() + "soak.in", out = TempDir() + "soak.out",
                      err = TempDir() + "soak.err";
    WriteFileAtomic(in, input);
    cmd += " <" + in + " >" + out + " 2>" + err;
    const int st = std::system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, Slurp(out), Slurp(err)};
}

// The captions at the top of each line (topics of the tree, or of the bins' branches).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string Trimmed(const std::string& line) {
    const size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? "" : line.substr(at);
}

struct Shown {
    std::vector<std::string> tree;     // captions in the tree, in order
    std::vector<std::string> binTops;  // captions of the Recycled Bin's entries
    std::set<std::string> all;         // every caption in the tree or a bin
};

Shown Read(const std::string& kiv) {
    Shown s;
    const ToolRun dump = Kivtree({"dump", kiv});
    EXPECT_EQ(dump.status, 0) << dump.err;
    for (const std::string& l : Lines(dump.out)) {
        s.tree.push_back(Trimmed(l));
        s.all.insert(Trimmed(l));
    }
    const ToolRun bin = Kivedit({"bin", kiv}, "");
    EXPECT_EQ(bin.status, 0) << bin.err;
    bool lost = false;
    for (const std::string& l : Lines(bin.out)) {
        if (l == "lost:") lost = true;
        if (l.empty() || l.rfind("| ", 0) == 0 || l == "lost:") continue;
        if (!lost && l[0] != ' ') s.binTops.push_back(l);
        s.all.insert(Trimmed(l));
    }
    return s;
}

// The text card of the topic with that caption, read back as the dump shows it.
std::string TextOf(const std::string& kiv, const std::string& caption) {
    const ToolRun r = Kivtree({"dump", "--cards", kiv});
    const std::vector<std::string> lines = Lines(r.out);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Trimmed(lines[i]) != caption) continue;
        for (size_t k = i + 1; k < lines.size() && Trimmed(lines[k]).rfind("| ", 0) == 0; ++k)
            text += Trimmed(lines[k]).substr(2) + "\n";
        break;
    }
    return text;
}

void SoakRun(unsigned seed, int steps) {
    SCOPED_TRACE("KIV_SOAK_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string kiv = TempDir() + "soak" + std::to_string(seed) + ".kiv";
    MakeTreePair(kiv, "A(a1 a2 a3) B(b1(c1 c2) b2) C(c3) D E(e1 e2 e3 e4) F");
    const std::set<std::string> made = Read(kiv).all;
    std::map<std::string, std::vector<std::string>> texts;  // per top topic: its stores
    const char* dirs[] = {"up", "down", "in", "out"};
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Shown now = Read(kiv);
        ASSERT_FALSE(now.tree.empty() && now.binTops.empty());
        const std::string topic = now.tree.empty() ? "" : now.tree[rng() % now.tree.size()];
        const bool kill = rng() % 4 == 0;
        const std::string setting =
            kill ? "KIV_EIO_KILL=" + std::to_string(1 + rng() % 24) : std::string();
        // Everything cut: the next edit brings a topic back.
        const int what = now.tree.empty() ? 7 : int(rng() % 10);
        std::string storedTo;
        if (what < 5) {
            Kivedit({"move", kiv, topic, dirs[rng() % 4]}, setting);
        } else if (what < 7) {
            Kivedit({"cut", kiv, topic}, setting);
        } else if (what < 9 && !now.binTops.empty()) {
            Kivedit({"restore", kiv, now.binTops[rng() % now.binTops.size()]}, setting);
        } else {
            // A text card for a top-level topic, by its trail.
            const ToolRun top = Kivtree({"dump", kiv});
            std::vector<std::string> tops;
            for (const std::string& l : Lines(top.out))
                if (!l.empty() && l[0] != ' ') tops.push_back(l);
            const size_t i = rng() % tops.size();
            std::string text;
            const int lines = 1 + int(rng() % 400);
            for (int k = 0; k < lines; ++k)
                text += "card of " + tops[i] + " " + std::to_string(step) + "." +
                        std::to_string(k) + "\n";
            const ToolRun r = Kivedit({"card", kiv, std::to_string(i)}, setting, text);
            if (r.status == 0 || kill) texts[tops[i]].push_back(text);
            storedTo = tops[i];
        }
        // The next user opens and closes it.
        ASSERT_EQ(Kivtree({"pack", kiv}).status, 0);
        ASSERT_EQ(Kivtree({"unpack", kiv}).status, 0);
        EXPECT_FALSE(FileExists(JournalPathOf(kiv)));
        const Shown after = Read(kiv);
        for (const std::string& t : made)
            ASSERT_TRUE(after.all.count(t)) << "\"" << t << "\" is gone";
        if (!storedTo.empty()) {
            auto& stores = texts[storedTo];
            const std::string got = TextOf(kiv, storedTo);
            const bool last = got == stores.back();
            const bool previous =
                kill && (stores.size() < 2 ? got.empty() : got == stores[stores.size() - 2]);
            // A killed store may not have happened: it is not the last text then.
            if (kill && !last) stores.pop_back();
            ASSERT_TRUE(last || previous) << got;
        }
    }
}

TEST(Soak, RandomEditsKilledAtRandomWritesLoseNoTopic) {
    const unsigned first = unsigned(EnvInt("KIV_SOAK_SEED", 1));
    const int runs = EnvInt("KIV_SOAK_RUNS", 2), steps = EnvInt("KIV_SOAK_STEPS", 15);
    for (int r = 0; r < runs; ++r) SoakRun(first + unsigned(r), steps);
}

}  // namespace
