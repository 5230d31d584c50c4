// SPDX-License-Identifier: MIT
#include "cli/formats.h"

#include "cli/messages.h"
#include "lookup/facts.h"
#include "scan/utf8.h"

#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <span>
#include <unordered_set>

namespace korvena::cli {
namespace {

using Json = nlohmann::ordered_json;

// The report's fields; the facts' follow them, named as in the data file (FactsColumns).
constexpr std::array<std::string_view, 5> kColumns = {"code", "title", "category", "status1",
                                                      "status2"};

// The second line of the report of a code the catalogue lacks; reports are in Russian.
constexpr std::string_view kNotInCatalogue = "Нет в каталоге.";

std::string joinRow(const std::vector<std::string> &fields, Format format)
{
    std::string row;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k)
            row += format == Format::Csv ? ',' : '\t';
        row += format == Format::Csv ? CsvField(fields[k]) : fields[k];
    }
    row += format == Format::Csv ? "\r\n" : "\n";
    return row;
}

std::string joined(std::span<const std::string_view> parts, std::string_view separator)
{
    std::string text;
    for (const auto part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// A value of the facts (a class id, yes/no/maybe, a risk, a group) in the user's language; an
// id the project does not name yet is shown as the source writes it.
std::string valueText(std::string_view id)
{
    const std::pair<std::string_view, const char *> names[] = {
        {"antioxidant", tr("antioxidant")},
        {"carrier", tr("carrier")},
        {"coagulant", tr("coagulant")},
        {"colour", tr("colour")},
        {"emulsifier", tr("emulsifier")},
        {"flavour-enhancer", tr("flavour enhancer")},
        {"humectant", tr("humectant")},
        {"preservative", tr("preservative")},
        {"propellant", tr("propellant")},
        {"sequestrant", tr("sequestrant")},
        {"stabilizer", tr("stabiliser")},
        {"sweetener", tr("sweetener")},
        {"thickener", tr("thickener")},
        {"yes", tr("yes")},
        {"no", tr("no")},
        {"maybe", tr("maybe")},
        {"moderate", tr("moderate")},
        {"high", tr("high")},
        {"adults", tr("adults")},
        {"elderly", tr("the elderly")},
        {"adolescents", tr("adolescents")},
        {"children", tr("children")},
        {"toddlers", tr("toddlers")},
        {"infants", tr("infants")},
        {"no-group", tr("no group")},
    };
    for (const auto &[key, name] : names) {
        if (key == id)
            return name;
    }
    return std::string(id);
}

std::string valuesText(std::span<const std::string_view> ids)
{
    std::vector<std::string> names;
    for (const auto id : ids)
        names.push_back(valueText(id));
    std::vector<std::string_view> views(names.begin(), names.end());
    return joined(views, ", ");
}

// A file name or a text need not be UTF-8; bad bytes become U+FFFD rather than an error.
std::string dump(const Json &value, int indent)
{
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A text of the facts as JSON: null when the source gives none.
Json orNull(std::string_view text)
{
    return text.empty() ? Json(nullptr) : Json(text);
}

Json listJson(std::span<const std::string_view> items)
{
    auto list = Json::array();
    for (const auto item : items)
        list.push_back(item);
    return list;
}

// The facts of a record's code, or null where the source has no entry for it.
Json factsJson(const AdditiveRecord *record)
{
    const AdditiveFacts *facts = record ? FindFacts(record->code) : nullptr;
    if (!facts)
        return nullptr;
    Json object;
    Json names = Json::object();
    for (std::size_t i = 0; i < kFactsLanguageCount; ++i) {
        if (!facts->names[i].empty())
            names[std::string(kFactsLanguageCodes[i])] = listJson(facts->names[i]);
    }
    object["names"] = std::move(names);
    object["classes"] = listJson(facts->classes);
    object["vegan"] = orNull(facts->vegan);
    object["vegetarian"] = orNull(facts->vegetarian);
    const EfsaEvaluation &efsa = facts->efsa;
    Json evaluation;
    evaluation["date"] = orNull(efsa.date);
    evaluation["url"] = orNull(efsa.url);
    evaluation["title"] = orNull(efsa.title);
    evaluation["adi"] = orNull(efsa.adi);
    evaluation["adi_established"] = orNull(efsa.adiEstablished);
    evaluation["overexposure_risk"] = orNull(efsa.overexposureRisk);
    evaluation["exposed_groups"] = listJson(efsa.exposedGroups);
    object["efsa"] = std::move(evaluation);
    object["wikidata"] = orNull(facts->wikidata);
    object["source"] = kFactsSource;
    return object;
}

// The fields every record has: code, title, category and status; null and empty for a code
// the catalogue lacks. With `withFacts` (show and list), its facts after them.
void addRecord(Json &object, const AdditiveRecord *record, const std::string *number = nullptr,
               bool withFacts = false)
{
    // `number`: the code as asked, in the normal form of every mention's "number".
    const auto numbered = [&] {
        if (number)
            object["number"] = *number;
    };
    if (!record) {
        object["code"] = nullptr;
        numbered();
        object["title"] = nullptr;
        object["category"] = nullptr;
        object["status"] = Json::array();
        if (withFacts)
            object["facts"] = nullptr;
        return;
    }
    const ReportLines report = RecordReportLines(*record);
    object["code"] = record->code;
    numbered();
    object["title"] = report.lines[0];
    object["category"] = report.lines[1];
    auto status = Json::array();
    for (const auto line : report.statusLines())
        status.push_back(line);
    object["status"] = std::move(status);
    if (withFacts)
        object["facts"] = factsJson(record);
}

// A string as JSON, quoted and escaped, as the JSON library writes it, after `out`: valid UTF-8
// by hand (a JSON value a string would cost more than the scan of its mention), anything else by
// the library, which puts U+FFFD for what is no UTF-8.
void appendQuoted(std::string &out, std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    if (scan::ValidUtf8Prefix({bytes, text.size()}) != text.size()) {
        out += dump(Json(text), -1);
        return;
    }
    out += '"';
    std::size_t run = 0; // the start of the bytes that need no escape
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(run, k - run));
        run = k + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            constexpr char digits[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 0xF]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(text.substr(run));
    out += '"';
}

// A mention's own fields, written by hand (a JSON object a mention would cost more than the
// scan): the file, where it stands (line and column in a text, box and confidence in a
// picture), the text and the charset. `indent` is the margin of the fields in the indented
// array, or empty for JSON Lines.
std::string mentionFields(const Mention &mention, std::string_view indent,
                          std::string_view beforeCharset = {})
{
    const bool pretty = !indent.empty();
    const std::string separator = pretty ? ",\n" + std::string(indent) : ",";
    const std::string_view colon = pretty ? ": " : ":";
    std::string text;
    text.reserve(160 + beforeCharset.size());
    const auto start = [&](std::string_view name) {
        if (!text.empty())
            text += separator;
        text += '"';
        text += name;
        text += '"';
        text += colon;
    };
    const auto field = [&](std::string_view name, std::string_view value) {
        start(name);
        text += value;
    };
    const auto quotedField = [&](std::string_view name, std::string_view value) {
        start(name);
        appendQuoted(text, value);
    };
    quotedField("file", mention.file);
    if (mention.line)
        field("line", std::to_string(*mention.line));
    if (mention.column)
        field("column", std::to_string(*mention.column));
    if (mention.box) {
        const std::string inner = pretty ? separator + "  " : separator;
        std::string box = pretty ? "{\n" + std::string(indent) + "  " : "{";
        const auto side = [](int value) { return static_cast<std::uint32_t>(value); };
        const std::pair<const char *, std::uint32_t> sides[] = {
            {"x", side(mention.box->x)},
            {"y", side(mention.box->y)},
            {"width", side(mention.box->width)},
            {"height", side(mention.box->height)}};
        for (const auto &[key, value] : sides) {
            if (box.back() != '{' && box.back() != ' ')
                box += inner;
            box += '"';
            box += key;
            box += '"';
            box += colon;
            box += std::to_string(value);
        }
        if (pretty) {
            box += '\n';
            box += indent;
        }
        box += '}';
        field("box", box);
    }
    if (mention.confidence)
        field("confidence", dump(Json(*mention.confidence), -1));
    quotedField("text", mention.text);
    if (!mention.number.empty())
        quotedField("number", mention.number);
    field("by", mention.kind == MentionKind::Name ? "\"name\"" : "\"number\"");
    text += beforeCharset;
    if (!mention.charset.empty())
        quotedField("charset", mention.charset);
    return text;
}

// `text` with every line after the first indented by `spaces`.
std::string indented(std::string text, std::size_t spaces)
{
    const std::string margin(spaces, ' ');
    for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        text.insert(at + 1, margin);
    return text;
}

// A record opened as an element of the top-level array, without its closing brace.
std::string openRecord(const AdditiveRecord *record, const std::string *number = nullptr,
                       bool withFacts = false)
{
    Json object;
    addRecord(object, record, number, withFacts);
    std::string text = indented(dump(object, 2), 2);
    text.erase(text.size() - 4); // "\n  }"
    return text;
}

// ---- The printers -----------------------------------------------------------------------------

class Printer : public MentionPrinter
{
public:
    Printer(const PrintSettings &settings, Writer write)
        : settings_(settings), write_(std::move(write))
    {}

protected:
    // Writes; false (and nothing more is written) once the output has gone.
    bool write(std::string_view text)
    {
        if (!gone_ && !write_(text))
            gone_ = true;
        return !gone_;
    }
    Next written(std::string_view text) { return write(text) ? Next::More : Next::Stop; }

public:
    Next printed(std::string_view output) override
    {
        if (output.empty())
            return Next::More;
        found_ = true;
        return written(output);
    }

protected:
    // The file name, then ':' or a NUL.
    std::string fileName(std::string_view file, std::string_view colour) const
    {
        std::string text = paint(file, colour);
        text += settings_.nullSeparated ? '\0' : ':';
        return text;
    }

    std::string paint(std::string_view text, std::string_view colour) const
    {
        if (!settings_.color)
            return std::string(text);
        std::string painted = "\x1b[";
        painted += colour;
        painted += 'm';
        painted += text;
        painted += "\x1b[0m";
        return painted;
    }

    PrintSettings settings_;

private:
    Writer write_;
    bool gone_ = false;
};

// Text and codes: a report at the first mention of each code, so a never-ending stream shows
// its results as they come.
class ReportPrinter final : public Printer
{
public:
    using Printer::Printer;

    Needs needs() const override { return Needs::FirstOfEachCode; }

    Next mention(const Mention &mention) override
    {
        // Most mentions name a record, told apart by its address; the others by their code.
        const bool added = mention.record ? seenRecords_.insert(mention.record).second
                                          : seenCodes_.emplace(mention.code).second;
        if (!added)
            return Next::More;
        const bool first = !found_;
        found_ = true;
        return written(TextRecord(mention.record, mention.code, settings_.format, first));
    }

private:
    std::unordered_set<const AdditiveRecord *> seenRecords_;
    std::unordered_set<std::string> seenCodes_;
};

// One array of records in the order of first mention, each with all its mentions: nothing can
// be written before the end. Each mention waits packed: the numbers as variable-length integers,
// file names and charsets once each, the text as its bytes.
class JsonPrinter final : public Printer
{
public:
    using Printer::Printer;

    Next mention(const Mention &mention) override
    {
        found_ = true;
        auto [at, added] = index_.emplace(mention.code, groups_.size());
        if (added)
            groups_.push_back({mention.record, {}});
        std::string &packed = groups_[at->second].packed;
        number(packed, name(files_, mention.file));
        number(packed, name(charsets_, mention.charset));
        const unsigned flags = (mention.line ? 1u : 0u) | (mention.column ? 2u : 0u) |
                               (mention.box ? 4u : 0u) | (mention.confidence ? 8u : 0u) |
                               (mention.kind == MentionKind::Name ? 16u : 0u);
        packed += static_cast<char>(flags);
        if (mention.line)
            number(packed, *mention.line);
        if (mention.column)
            number(packed, *mention.column);
        if (mention.box) {
            for (const int value :
                 {mention.box->x, mention.box->y, mention.box->width, mention.box->height})
                number(packed, static_cast<std::uint32_t>(value));
        }
        if (mention.confidence) {
            char bytes[sizeof(double)];
            std::memcpy(bytes, &*mention.confidence, sizeof bytes);
            packed.append(bytes, sizeof bytes);
        }
        number(packed, mention.text.size());
        packed.append(mention.text);
        number(packed, mention.number.size());
        packed.append(mention.number);
        return Next::More;
    }

    void finish() override
    {
        if (groups_.empty()) {
            write("[]\n");
            return;
        }
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            std::string text = g == 0 ? "[\n  " : ",\n  ";
            text += openRecord(groups_[g].record);
            text += ",\n    \"mentions\": [";
            if (!write(text))
                return;
            writeMentions(groups_[g].packed);
            std::string().swap(groups_[g].packed); // written: its memory can go
            if (!write("\n    ]\n  }"))
                return;
        }
        write("\n]\n");
    }

private:
    struct Group
    {
        const AdditiveRecord *record;
        std::string packed;
    };

    static std::size_t name(std::vector<std::string> &names, std::string_view given)
    {
        // Mentions come input by input, so the last name is nearly always the one.
        if (names.empty() || names.back() != given)
            names.emplace_back(given);
        return names.size() - 1;
    }

    static void number(std::string &packed, std::uint64_t value)
    {
        while (value >= 0x80) {
            packed += static_cast<char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        packed += static_cast<char>(value);
    }

    static std::uint64_t number(std::string_view packed, std::size_t &at)
    {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(packed[at++]);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (byte < 0x80)
                return value;
        }
    }

    void writeMentions(std::string_view packed)
    {
        std::size_t at = 0;
        bool first = true;
        while (at < packed.size()) {
            Mention mention{};
            mention.file = files_[number(packed, at)];
            mention.charset = charsets_[number(packed, at)];
            const auto flags = static_cast<unsigned char>(packed[at++]);
            mention.kind = (flags & 16u) != 0 ? MentionKind::Name : MentionKind::Number;
            if (flags & 1u)
                mention.line = number(packed, at);
            if (flags & 2u)
                mention.column = number(packed, at);
            if (flags & 4u) {
                Box box;
                for (int *value : {&box.x, &box.y, &box.width, &box.height})
                    *value = static_cast<int>(number(packed, at));
                mention.box = box;
            }
            if (flags & 8u) {
                double confidence = 0;
                std::memcpy(&confidence, packed.data() + at, sizeof confidence);
                at += sizeof confidence;
                mention.confidence = confidence;
            }
            const auto size = static_cast<std::size_t>(number(packed, at));
            mention.text = packed.substr(at, size);
            at += size;
            const auto numberSize = static_cast<std::size_t>(number(packed, at));
            mention.number = packed.substr(at, numberSize);
            at += numberSize;
            std::string text = first ? "\n      {\n        " : ",\n      {\n        ";
            first = false;
            text += mentionFields(mention, "        ");
            text += "\n      }";
            if (!write(text))
                return;
        }
    }

    std::vector<Group> groups_;
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::string> files_;
    std::vector<std::string> charsets_;
};

// JSON Lines: one object a mention, written at once.
class JsonLinesPrinter final : public Printer
{
public:
    using Printer::Printer;

    bool printsAlone() const override { return true; }

    Next mention(const Mention &mention) override
    {
        found_ = true;
        // The record's fields are the same at every mention of it: written once for the whole
        // catalogue, the first time, and read by every printer (each piece a worker prints has
        // a printer of its own).
        static const std::vector<std::string> fields = [] {
            std::vector<std::string> all;
            all.reserve(CatalogueTable.size() + 1);
            const auto add = [&](const AdditiveRecord *record) {
                Json object;
                addRecord(object, record);
                std::string text = dump(object, -1);
                text.front() = ',';
                text.pop_back(); // its closing brace
                all.push_back(std::move(text));
            };
            for (const AdditiveRecord &record : CatalogueTable)
                add(&record);
            add(nullptr); // a number the catalogue lacks
            return all;
        }();
        const AdditiveRecord *const first = CatalogueTable.data();
        const bool listed = mention.record && mention.record >= first &&
                            mention.record < first + CatalogueTable.size();
        const std::string &record = fields[listed ? static_cast<std::size_t>(mention.record - first)
                                                  : CatalogueTable.size()];
        // The record's fields go between the text and the charset.
        std::string line = mentionFields(mention, {}, record);
        line.insert(line.begin(), '{');
        line += "}\n";
        return written(line);
    }
};

// A mention may run over a line break ("Е\n202"); in a format of one line a mention each break
// (CR LF, CR or LF) shows as one space.
std::string onOneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += ' ';
        } else {
            line += text[i];
        }
    }
    return line;
}

// FILE:LINE:COLUMN: TEXT -> E-CODE TITLE, the line editors and terminals jump from, the column
// in bytes as vim's quickfix and ripgrep count it; coloured as ripgrep colours its matches.
class GrepPrinter final : public Printer
{
public:
    using Printer::Printer;

    bool printsAlone() const override { return true; }

    Next mention(const Mention &mention) override
    {
        found_ = true;
        std::string line = fileName(mention.file, "35");
        if (mention.line && mention.byteColumn) {
            line += paint(std::to_string(*mention.line), "32") + ':';
            line += paint(std::to_string(*mention.byteColumn), "32") + ':';
        }
        line += ' ';
        line += paint(onOneLine(mention.text), "1;31");
        line += " -> E-";
        line += mention.code;
        line += ' ';
        line += mention.record ? mention.record->title : kNotInCatalogue;
        line += '\n';
        return written(line);
    }
};

// -c: the number of mentions of each input that has one, as ripgrep counts.
class CountPrinter final : public Printer
{
public:
    using Printer::Printer;

    Next mention(const Mention &) override
    {
        found_ = true;
        ++count_;
        return Next::More;
    }

    Needs needs() const override { return Needs::Count; }
    void counted(std::uint64_t count) override
    {
        found_ = found_ || count > 0;
        count_ += count;
    }

    void endInput(std::string_view file) override
    {
        if (count_ == 0)
            return;
        std::string line = settings_.namesInCounts ? fileName(file, "35") : std::string();
        line += std::to_string(count_);
        line += '\n';
        count_ = 0;
        write(line);
    }

private:
    std::uint64_t count_ = 0;
};

// -l: the name of each input with a mention, at its first; -q: nothing, and the first mention
// ends the scan.
class FilesPrinter final : public Printer
{
public:
    using Printer::Printer;

    Needs needs() const override { return Needs::First; }

    Next mention(const Mention &mention) override
    {
        found_ = true;
        if (settings_.summary == Summary::Quiet)
            return Next::Stop;
        if (named_)
            return Next::SkipInput;
        named_ = true;
        std::string line = paint(mention.file, "35");
        line += settings_.nullSeparated ? '\0' : '\n';
        return write(line) ? Next::SkipInput : Next::Stop;
    }

    void endInput(std::string_view) override { named_ = false; }

private:
    bool named_ = false; // this input's name is out
};

} // namespace

std::string TextRecord(const AdditiveRecord *record, std::string_view code, Format format,
                       bool first)
{
    std::string text;
    if (format == Format::Codes) {
        text.append(code);
        text += '\n';
        return text;
    }
    if (!first)
        text += '\n';
    if (!record) {
        text.append(kTitlePrefix);
        text.append(code);
        text += '\n';
        text.append(kNotInCatalogue);
        text += '\n';
        return text;
    }
    const ReportLines report = RecordReportLines(*record);
    for (const auto line : report.view()) {
        text.append(line);
        text += '\n';
    }
    return text;
}

std::string FactsText(const AdditiveRecord &record)
{
    const AdditiveFacts *facts = FindFacts(record.code);
    if (!facts)
        return Fill(tr("Open Food Facts has no entry for E-%s.\n"), {record.code});
    std::string text;
    const auto line = [&](const char *label, std::string_view value) {
        if (value.empty())
            return;
        text += label;
        text += ' ';
        text += value;
        text += '\n';
    };
    // The names in the messages' language; in English, said so, where there are none in Russian.
    // The messages' catalogue names its own language: "ru" under a Russian locale.
    const bool russian = std::string_view(tr("en")) == "ru";
    auto names = facts->namesIn(russian ? FactsLanguage::Russian : FactsLanguage::English);
    const bool inEnglish = russian && names.empty();
    if (inEnglish)
        names = facts->namesIn(FactsLanguage::English);
    if (!names.empty()) {
        line(inEnglish ? tr("Name (in English):") : tr("Name:"), names.front());
        line(inEnglish ? tr("Other names (in English):") : tr("Other names:"),
             joined(names.subspan(1), ", "));
    }
    line(tr("Function:"), valuesText(facts->classes));
    line(tr("Vegan:"), valueText(facts->vegan));
    line(tr("Vegetarian:"), valueText(facts->vegetarian));
    const EfsaEvaluation &efsa = facts->efsa;
    if (!efsa.title.empty())
        line(tr("EFSA evaluation:"),
             Fill(efsa.date.empty() ? "%s%s" : tr("%s, \"%s\""), {efsa.date, efsa.title}));
    line(tr("EFSA opinion:"), efsa.url);
    if (!efsa.adi.empty())
        line(tr("Acceptable daily intake:"),
             Fill(tr("%s mg per kg of body weight a day"), {efsa.adi}));
    else if (efsa.adiEstablished == "no")
        line(tr("Acceptable daily intake:"), tr("none set"));
    if (!efsa.overexposureRisk.empty()) {
        std::string risk = valueText(efsa.overexposureRisk);
        if (!efsa.exposedGroups.empty())
            risk += Fill(tr(" (mean intake above the ADI: %s)"), {valuesText(efsa.exposedGroups)});
        line(tr("Risk of intake above the ADI:"), risk);
    }
    line(tr("Wikidata:"), facts->wikidata);
    line(tr("Source:"), kFactsSource);
    return text;
}

std::string JsonRecords(const std::vector<const AdditiveRecord *> &records, Format format,
                        const std::vector<std::string> &numbers)
{
    std::string text;
    const auto numberOf = [&](std::size_t i) { return i < numbers.size() ? &numbers[i] : nullptr; };
    if (format == Format::Jsonl) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            Json object;
            addRecord(object, records[i], numberOf(i), true);
            text += dump(object, -1) + "\n";
        }
        return text;
    }
    if (records.empty())
        return "[]\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        text += text.empty() ? "[\n  " : ",\n  ";
        text += openRecord(records[i], numberOf(i), true);
        text += "\n  }";
    }
    return text + "\n]\n";
}

std::string TableHeader(Format format)
{
    std::vector<std::string> names(kColumns.begin(), kColumns.end());
    for (const auto name : FactsColumns())
        names.emplace_back(name);
    return joinRow(names, format);
}

// In a table a language's column holds its first name, the name itself; lists are joined by
// commas, as the ids of the data file are.
std::string TableRow(const AdditiveRecord &record, Format format)
{
    const ReportLines report = RecordReportLines(record);
    const auto status = report.statusLines();
    std::vector<std::string> fields = {std::string(record.code), std::string(report.lines[0]),
                                       std::string(report.lines[1]), std::string(status[0]),
                                       std::string(status.size() > 1 ? status[1] : "")};
    const AdditiveFacts *facts = FindFacts(record.code);
    if (!facts) {
        fields.resize(kColumns.size() + FactsColumns().size());
        return joinRow(fields, format);
    }
    for (const auto &names : facts->names)
        fields.emplace_back(names.empty() ? std::string_view() : names.front());
    fields.push_back(joined(facts->classes, ","));
    const EfsaEvaluation &efsa = facts->efsa;
    for (const std::string_view field :
         {facts->vegan, facts->vegetarian, efsa.date, efsa.url, efsa.title, efsa.adi,
          efsa.adiEstablished, efsa.overexposureRisk})
        fields.emplace_back(field);
    fields.push_back(joined(efsa.exposedGroups, ","));
    fields.emplace_back(facts->wikidata);
    return joinRow(fields, format);
}

std::string CsvField(std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::unique_ptr<MentionPrinter> MakePrinter(const PrintSettings &settings, Writer write)
{
    switch (settings.summary) {
    case Summary::Count:
        return std::make_unique<CountPrinter>(settings, std::move(write));
    case Summary::FilesWithMatches:
    case Summary::Quiet:
        return std::make_unique<FilesPrinter>(settings, std::move(write));
    case Summary::None:
        break;
    }
    switch (settings.format) {
    case Format::Json:
        return std::make_unique<JsonPrinter>(settings, std::move(write));
    case Format::Jsonl:
        return std::make_unique<JsonLinesPrinter>(settings, std::move(write));
    case Format::Grep:
        return std::make_unique<GrepPrinter>(settings, std::move(write));
    default:
        return std::make_unique<ReportPrinter>(settings, std::move(write));
    }
}

} // namespace korvena::cli
