// SPDX-License-Identifier: MIT
// One keystroke into the real main window, on Qt's offscreen platform: the key event, the
// change of Edit1's text and the whole handling on the real list box and hidden memo.
#include "Korvena1.h"
#include "Korvena2.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <benchmark/benchmark.h>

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

BENCHMARK(keystrokeMissThenHit);
BENCHMARK(keystrokeMiss);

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
