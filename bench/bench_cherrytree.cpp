// The whole outline as one text file, beside CherryTree doing the same: 9,700 topics with
// 10 MB of text cards (bench/BenchTree.h), exported by kivtree export --cards and, turned
// into a CherryTree document by bench/ctd_from_dump.py from kivtree dump --cards, by
// cherrytree --export_to_txt_dir DIR --export_single_file (on an Xvfb of the benchmark's
// own, as it wants a display). The runs alternate; the times are the medians, and
// export_ratio is kivtree's over CherryTree's. Skipped when CherryTree, Xvfb or python3 is
// not installed. Each program's output goes to a file, as a user would have it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "bench/BenchTree.h"
#include "engine/core/DatastructureFiles.h"
#include "platform/core/AppPaths.h"

#ifndef KIV_BENCH_SOURCE_DIR
#define KIV_BENCH_SOURCE_DIR "bench"
#endif

namespace kiv {
namespace {

std::string g_root;  // private folder of the run, with a trailing "/"
std::string g_bin;   // the folder of the programs measured, with a trailing "/"

bool Installed(const std::string& program) {
    return bench::RunToEnd({"sh", "-c", "command -v " + program}) >= 0;
}

void BM_ExportCardsBesideCherryTree(benchmark::State& state) {
    for (const char* p : {"cherrytree", "Xvfb", "python3"})
        if (!Installed(p)) {
            state.SkipWithError((std::string(p) + " is not installed").c_str());
            return;
        }
    bench::XServer x;
    if (!x.Start()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string kiv = g_root + "large.kiv";
    bench::MakeLargeTree(kiv, 100, 96, 10 * 1024 * 1024);
    PackDatastructure(kiv);
    const std::string dump = g_root + "large.dump", ctd = g_root + "large.ctd";
    if (bench::RunToEnd({g_bin + "kivtree", "dump", "--cards", kiv}, {}, dump) < 0 ||
        bench::RunToEnd({"python3", KIV_BENCH_SOURCE_DIR "/ctd_from_dump.py", dump, ctd}) < 0) {
        state.SkipWithError("the CherryTree document was not made");
        return;
    }
    const std::string outDir = g_root + "ct-out";
    const bench::Args kivtree = {g_bin + "kivtree", "export", kiv, "--cards"};
    const bench::Args cherry = {"cherrytree", ctd, "--export_to_txt_dir", outDir,
                                "--export_single_file"};
    const bench::Args cherryEnv = {"DISPLAY=" + x.Display(), "HOME=" + g_root + "ct-home",
                                   "XDG_CONFIG_HOME=" + g_root + "ct-home/config",
                                   "XDG_CACHE_HOME=" + g_root + "ct-home/cache", "NO_AT_BRIDGE=1"};
    auto runCherry = [&] {
        RemoveTree(outDir + "/");
        MakeDirs(outDir + "/");
        return bench::RunToEnd(cherry, cherryEnv);
    };
    // Warm-up: the files in the page cache, CherryTree's settings folder made.
    bench::RunToEnd(kivtree, {}, g_root + "kiv.txt");
    runCherry();
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const double k = bench::RunToEnd(kivtree, {}, g_root + "kiv.txt");
        const double c = runCherry();
        if (k < 0 || c < 0) {
            state.SkipWithError(k < 0 ? "kivtree export failed" : "cherrytree failed");
            return;
        }
        ours.push_back(k);
        theirs.push_back(c);
        state.SetIterationTime(k / 1000.0);
    }
    auto megabytes = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? double(st.st_size) / (1024.0 * 1024.0) : -1.0;
    };
    state.counters["kivtree_median_ms"] = bench::Median(ours);
    state.counters["cherrytree_median_ms"] = bench::Median(theirs);
    state.counters["export_ratio"] = bench::Median(ours) / bench::Median(theirs);
    state.counters["kivtree_text_MB"] = megabytes(g_root + "kiv.txt");
    state.counters["cherrytree_text_MB"] = megabytes(outDir + "/large.ctd.txt");
}
BENCHMARK(BM_ExportCardsBesideCherryTree)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

}  // namespace
}  // namespace kiv

int main(int argc, char** argv) {
    const std::string self = kiv::bench::SelfPath();
    kiv::g_root = kiv::bench::MakeRunFolder();
    if (self.empty() || kiv::g_root.empty()) return 2;
    kiv::g_bin = kiv::bench::ProgramsFolder(self);
    return kiv::bench::RunBenchmarks(argc, argv, kiv::g_root);
}
