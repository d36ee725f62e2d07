// Memory after opening every screen once: the look test's round run in a process of its own
// (a figure read here would count the other benchmarks' data too). Counters in MB: "own" is what
// Velmo holds itself, "rss" adds the pages of the shared libraries and fonts.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "support/MemoryUse.h"

namespace {

void BM_MemoryAfterEveryScreen(benchmark::State& state) {
    MemoryUse use;
    for (auto _ : state) {
        QProcess look;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMO_MEMORY_ALONE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        look.setProcessEnvironment(env);
        look.setProcessChannelMode(QProcess::MergedChannels);
        look.start(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test_look")),
            {QStringLiteral("memoryAfterEveryScreen")});
        if (!look.waitForFinished(120000)) {
            state.SkipWithError("test_look did not finish");
            return;
        }
        use = FindCounters(QString::fromUtf8(look.readAll()));
    }
    if (use.own < 0) {
        state.SkipWithError("test_look gave no figure (is it built?)");
        return;
    }
    state.counters["own_MB"] = benchmark::Counter(use.own / 1024.0);
    state.counters["rss_MB"] = benchmark::Counter(use.rss / 1024.0);
}
BENCHMARK(BM_MemoryAfterEveryScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
