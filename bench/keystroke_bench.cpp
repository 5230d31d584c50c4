// SPDX-License-Identifier: MIT
// One keystroke into the real main window, on Qt's offscreen platform: the key event, the
// change of Edit1's text and the whole handling on the real list box and hidden memo. Then the
// same with a long single line in the field (a paste of a whole file, say): the keystroke, and
// what the window costs while nobody touches it.
#include "Korvena1.h"
#include "Korvena2.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace {

QLineEdit *entry()
{
    return Form1->findChild<QLineEdit *>(QStringLiteral("Edit1"));
}

// 102 -> 1020 (a miss, the report stays) -> 102 (a hit, the report is rebuilt).
void keystrokeMissThenHit(benchmark::State &state)
{
    QLineEdit *edit = entry();
    edit->setText(QStringLiteral("102"));
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_0);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    if (Form1->findChild<QListWidget *>(QStringLiteral("ListBox1"))->count() != 3)
        state.SkipWithError("the report is wrong");
}

// A key that keeps missing: the text grows by one digit with each key.
void keystrokeMiss(benchmark::State &state)
{
    QLineEdit *edit = entry();
    edit->setText(QStringLiteral("9"));
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_9);
        if (edit->text().size() > 1000) {
            state.PauseTiming();
            edit->setText(QStringLiteral("9"));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The field holds a single line of state.range(0) MiB of digits, the cursor at its end, the
// window active and the field focused, as after a paste.
void fillField(int mebibytes)
{
    QLineEdit *edit = entry();
    edit->setText(QString(qsizetype(mebibytes) * 1024 * 1024, QLatin1Char('9')));
    edit->end(false);
    Form1->activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    QTest::qWait(200);
}

// One digit typed and taken back, each a change that runs the whole handling.
void keystrokeInLongLine(benchmark::State &state)
{
    fillField(int(state.range(0)));
    QLineEdit *edit = entry();
    QElapsedTimer spent;
    qint64 nanoseconds = 0;
    for (auto _ : state) {
        spent.start();
        QTest::keyClick(edit, Qt::Key_1);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCoreApplication::processEvents(); // the repaint the keys asked for
        nanoseconds += spent.nsecsElapsed();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["ms_per_key"] = double(nanoseconds) / 1e6 / double(state.iterations() * 2);
    edit->clear();
}

// Two seconds of an idle window: the CPU time the process used meanwhile, as a share of one
// core, and the least and most memory resident, sampled every 50 ms.
void idleWithLongLine(benchmark::State &state)
{
    fillField(int(state.range(0)));
    double cpuShare = 0, lowest = 0, highest = 0;
    for (auto _ : state) {
        const double cpuBefore = processSeconds();
        QElapsedTimer wall;
        wall.start();
        lowest = highest = residentMiB();
        while (wall.elapsed() < 2000) {
            QTest::qWait(50);
            const double now = residentMiB();
            lowest = std::min(lowest, now);
            highest = std::max(highest, now);
        }
        cpuShare = (processSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
    }
    state.counters["cpu_percent"] = cpuShare * 100.0;
    state.counters["rss_min_MiB"] = lowest;
    state.counters["rss_max_MiB"] = highest;
    entry()->clear();
}

BENCHMARK(keystrokeMissThenHit);
BENCHMARK(keystrokeMiss);
BENCHMARK(keystrokeInLongLine)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(idleWithLongLine)->Arg(0)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    Application = &application;
    application.Initialize();
    Application->CreateForm(&Form1);
    Application->CreateForm(&Form2);
    Form1->show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application = nullptr;
    return 0;
}
