// SPDX-License-Identifier: MIT
#include "Korvena1.h"

#include "Korvena2.h"
#include "lookup.h"
#include "report_controls.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : vcl::TForm(parent)
{
    ui.setupUi(this);
}

void TForm1::Edit1Change()
{
    vcl::guarded([this] {
        const QByteArray entry = ui.Edit1->text().toUtf8();
        korvena::ListBoxReport report(*ui.ListBox1);
        korvena::MemoStaging staging(*ui.Memo1);
        korvena::HandleEntryChange(
            std::string_view(entry.constData(), static_cast<std::size_t>(entry.size())), report,
            staging);
    });
}

void TForm1::About1Click()
{
    vcl::guarded([] { Form2->ShowModal(); });
}

// The notice goes through the same two operations as a report, so it replaces whatever the list
// showed and, like a report, stays up through a miss. The file it names is not looked for.
void TForm1::Help1Click()
{
    vcl::guarded([this] {
        korvena::ListBoxReport report(*ui.ListBox1);
        korvena::MemoStaging staging(*ui.Memo1);
        korvena::ReplaceReport(report, "");
        korvena::AppendReportLine(report, staging, "Фаил справки находится в том же каталоге,");
        korvena::AppendReportLine(report, staging, " где установлена программа.");
        korvena::AppendReportLine(report, staging, "Фаил справки - Help.html");
    });
}

void TForm1::Exit1Click()
{
    vcl::guarded([this] { Close(); });
}
