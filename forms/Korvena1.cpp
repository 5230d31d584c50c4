// SPDX-License-Identifier: MIT
#include "forms/Korvena1.h"

#include "forms/Korvena2.h"
#include "forms/report_controls.h"
#include "lookup/lookup.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1()
{
    ui.setupUi(this);
    ui.bindHandlers(this);
}

void TForm1::Edit1Change()
{
    const std::string entry = vcl::EditText(*ui.Edit1);
    korvena::ListBoxReport report(*ui.ListBox1);
    korvena::MemoStaging staging(*ui.Memo1);
    korvena::HandleEntryChange(entry, report, staging);
}

void TForm1::About1Click()
{
    Form2->ShowModal();
}

// The notice goes through the same two operations as a report, so it replaces whatever the list
// showed and, like a report, stays up through a miss. The file it names is not looked for.
void TForm1::Help1Click()
{
    korvena::ListBoxReport report(*ui.ListBox1);
    korvena::MemoStaging staging(*ui.Memo1);
    korvena::ReplaceReport(report, "");
    korvena::AppendReportLine(report, staging, "Фаил справки находится в том же каталоге,");
    korvena::AppendReportLine(report, staging, " где установлена программа.");
    korvena::AppendReportLine(report, staging, "Фаил справки - Help.html");
}

void TForm1::Exit1Click()
{
    Close();
}
