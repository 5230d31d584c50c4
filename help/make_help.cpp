// SPDX-License-Identifier: MIT
//
// Writes Help.html, the help page the window's Help notice names: make_help TEMPLATE OUTPUT.
// The page is the template with its catalogue marker replaced by one table row a catalogue code.
// Every text of a row comes from where korvena-cli takes it: the report lines from the
// catalogue, as the window shows them, and the facts as `korvena-cli show` prints them, once in
// English and once in Russian. Nothing depends on the time or the build machine, so the same
// sources give the same bytes.
#include "cli/formats.h"
#include "cli/messages.h"
#include "lookup/catalogue.h"
#include "lookup/facts.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvena;

constexpr std::string_view kMarker = "<!-- catalogue -->\n";

std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The facts of one code as `show` prints them, by their labels in the messages' language; a text
// without a label (there is no entry) under the empty label.
using FactLines = std::map<std::string, std::string>;
FactLines FactsOf(const AdditiveRecord &record)
{
    FactLines lines;
    std::istringstream text(cli::FactsText(record));
    for (std::string line; std::getline(text, line);) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos)
            lines[""] = line;
        else
            lines[line.substr(0, colon + 1)] = line.substr(colon + 2);
    }
    return lines;
}

std::string Value(const FactLines &lines, const std::string &label)
{
    const auto found = lines.find(label);
    return found == lines.end() ? std::string() : found->second;
}

// A value in both languages, Russian first, each marked with its language; once where they are
// the same.
std::string Both(std::string_view russian, std::string_view english)
{
    if (russian == english)
        return Escaped(russian);
    return "<span lang=\"ru\">" + Escaped(russian) + "</span><br><span lang=\"en\">" +
           Escaped(english) + "</span>";
}

// A labelled fact in both languages: "Для веганов: да" beside "Vegan: yes"; nothing where `show`
// prints no such line.
std::string Labelled(const FactLines &ru, const FactLines &en, const char *label)
{
    const std::string english = Value(en, label);
    if (english.empty())
        return "";
    const std::string russianLabel = cli::tr(label);
    return "<span lang=\"ru\">" + Escaped(russianLabel + " " + Value(ru, russianLabel)) +
           "</span><br><span lang=\"en\">" + Escaped(std::string(label) + " " + english) +
           "</span>";
}

std::string NamesCell(const AdditiveFacts &facts)
{
    std::string cell;
    for (const auto &[language, code] :
         {std::pair{FactsLanguage::Russian, "ru"}, std::pair{FactsLanguage::English, "en"}}) {
        const auto names = facts.namesIn(language);
        if (names.empty())
            continue;
        if (!cell.empty())
            cell += "<br>";
        cell += std::string("<span lang=\"") + code + "\"><b>" + Escaped(names.front()) + "</b>";
        std::string others;
        for (const auto name : names.subspan(1))
            others += (others.empty() ? "" : ", ") + Escaped(name);
        if (!others.empty())
            cell += " <small>(" + others + ")</small>";
        cell += "</span>";
    }
    return cell;
}

std::string EfsaCell(const AdditiveFacts &facts, const FactLines &ru, const FactLines &en)
{
    // The evaluation's title, linked to the opinion where there is one; then the ADI and the risk.
    const EfsaEvaluation &efsa = facts.efsa;
    const std::string title = Escaped(efsa.title.empty() ? efsa.url : efsa.title);
    std::string cell = efsa.date.empty() || title.empty() ? "" : Escaped(efsa.date) + ": ";
    if (efsa.url.empty())
        cell += title;
    else
        cell += "<a href=\"" + Escaped(efsa.url) + "\">" + title + "</a>";
    for (const char *label : {"Acceptable daily intake:", "Risk of intake above the ADI:"}) {
        const std::string line = Labelled(ru, en, label);
        if (!line.empty())
            cell += (cell.empty() ? "" : "<br>") + line;
    }
    return cell;
}

std::string Row(const AdditiveRecord &record, const FactLines &ru, const FactLines &en)
{
    std::string row = "<tr id=\"e" + Escaped(record.code) + "\"><td>" + Escaped(record.code) +
                      "</td><td lang=\"ru\">";
    const ReportLines report = RecordReportLines(record);
    // Each line a block of its own, so that a long one that wraps is still one line.
    for (const auto line : report.view())
        row += "<span class=\"line\">" + Escaped(line) + "</span>";
    row += "</td>";
    const AdditiveFacts *facts = FindFacts(record.code);
    if (!facts)
        return row + "<td></td><td></td><td></td><td></td><td>" +
               Both(Value(ru, ""), Value(en, "")) + "</td></tr>\n";
    const std::string function = cli::tr("Function:");
    row += "<td>" + NamesCell(*facts) + "</td>";
    row += "<td>" + Both(Value(ru, function), Value(en, "Function:")) + "</td>";
    row += "<td>" + EfsaCell(*facts, ru, en) + "</td><td>";
    // Vegan, the column's own, and vegetarian in small below it.
    row += Both(Value(ru, cli::tr("Vegan:")), Value(en, "Vegan:"));
    const std::string vegetarian = Labelled(ru, en, "Vegetarian:");
    if (!vegetarian.empty())
        row += "<br><small>" + vegetarian + "</small>";
    return row + "</td><td>" + Escaped(kFactsSource) + "</td></tr>\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_help TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto marker = page.find(kMarker);
    if (!in || marker == std::string::npos) {
        std::cerr << "make_help: " << argv[1] << " has no catalogue marker\n";
        return 1;
    }

    cli::InitMessages();
    if (!cli::UseMessageLanguage("en")) {
        std::cerr << "make_help: no C.UTF-8 locale for the English messages\n";
        return 1;
    }
    std::vector<FactLines> english;
    for (const auto &record : CatalogueTable)
        english.push_back(FactsOf(record));
    if (!cli::UseMessageLanguage("ru")) {
        std::cerr << "make_help: korvena-cli's Russian messages are not in share/locale\n";
        return 1;
    }
    std::string rows;
    for (std::size_t i = 0; i < CatalogueTable.size(); ++i)
        rows += Row(CatalogueTable[i], FactsOf(CatalogueTable[i]), english[i]);

    std::ofstream out(argv[2], std::ios::binary);
    out << page.substr(0, marker) << rows << page.substr(marker + kMarker.size());
    out.close();
    return out ? 0 : 1;
}
