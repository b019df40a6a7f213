// Commands of the main window that write, each one transaction: a topic moved by key
// (Alt+Down, then Alt+Up) among 200 top-level topics, and typing into the text card (the
// keys alone; the card is stored at the topic change, which bench_startup measures). Each
// key is sent as the keyboard sends it and timed until it was handled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <memory>
#include <string>

#include "bench/BenchHome.h"
#include "bench/BenchWindow.h"
#include "engine/panels/KivStringGrid.h"
#include "mainwindow/MainWindow.h"
#include "platform/qt/PaintReport.h"

namespace kiv {

namespace {

BenchHome* g_home = nullptr;

void MakeTree() {
    const std::string path = g_home->Home() + "FirstKivDB.kiv";
    if (FileExists(g_home->Home() + "kiv.ini")) RemoveFile(g_home->Home() + "kiv.ini");
    bench::WriteJoined(path, [&](BlockFile*, const bench::TCaption& caption) {
        TItemArray top(200);
        for (size_t t = 0; t < top.size(); ++t) caption(top[t], "Topic " + std::to_string(t));
        return top;
    });
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

void BM_MoveTopicByKey(benchmark::State& state) {
    MakeTree();
    auto f = bench::StartWindow();
    f->show();
    auto* grid = f->findChild<TKivStringGrid*>(QStringLiteral("sgdFirst"));
    grid->SelectRow(100);
    grid->setFocus();
    QCoreApplication::processEvents();
    bool down = true;
    for (auto _ : state) {
        const int64_t start = MonotonicNanoseconds();
        Key(QApplication::focusWidget() ? QApplication::focusWidget() : grid,
            down ? Qt::Key_Down : Qt::Key_Up, Qt::AltModifier);
        state.SetIterationTime(double(MonotonicNanoseconds() - start) / 1e9);
        down = !down;
    }
    if (grid->Nester->Caption(grid->CurrentRow()) != "Topic 100")
        state.SkipWithError("the topic did not move with the keys");
    bench::StopWindow(f);
}
BENCHMARK(BM_MoveTopicByKey)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

void BM_TypingInTextCard(benchmark::State& state) {
    MakeTree();
    auto f = bench::StartWindow();
    f->show();
    auto* editor = f->findChild<QTextEdit*>(QStringLiteral("txtSimpleText"));
    editor->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int64_t start = MonotonicNanoseconds();
        Key(editor, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        state.SetIterationTime(double(MonotonicNanoseconds() - start) / 1e9);
    }
    if (!editor->toPlainText().contains(QStringLiteral("aaa")))
        state.SkipWithError("the keys did not reach the text card");
    bench::StopWindow(f);
}
BENCHMARK(BM_TypingInTextCard)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);

}  // namespace

}  // namespace kiv

int main(int argc, char** argv) { return kiv::bench::RunWindowBenchmarks(argc, argv, kiv::g_home); }
