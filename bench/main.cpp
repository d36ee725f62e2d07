// Entry point of velmo_bench: the benchmarks run inside an offscreen application with the French
// locale, as the program and the tests do.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "support/DiskCounters.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    InitTestEnvironment();
    RegisterCountingVfs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
