// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include "cli/messages.h"
#include "lookup/edit_distance.h"

#include <algorithm>
#include <array>

namespace korvena::cli {
namespace {

// Turns the argument words into Options plus an error text, and supplies the help and usage texts.
// The first operand picks the command, and that choice governs everything after it: which options
// are known, which formats they take and what an error suggests. Constant tables hold the names,
// and the same tables serve parsing, suggestions and lists of possible values, so those agree.
// Parser walks the words once, its handlers sharing one read position and writing through pointers
// into the result; the first error ends the walk.
struct FormatName
{
    std::string_view name;
    Format format;
};

// The order matters beyond lookup: FormatNames keeps it, so it is the order of the possible values
// in error messages.
constexpr std::array<FormatName, 7> kFormats = {{{"text", Format::Text},
                                                 {"codes", Format::Codes},
                                                 {"grep", Format::Grep},
                                                 {"json", Format::Json},
                                                 {"jsonl", Format::Jsonl},
                                                 {"tsv", Format::Tsv},
                                                 {"csv", Format::Csv}}};

// Which command can write which format; FormatNames filters kFormats through this, and so value()
// refuses, for example, "grep" after list. Json and Jsonl hold for every command.
bool takesFormat(Command command, Format format)
{
    switch (format) {
    case Format::Text:
    case Format::Codes:
        return command == Command::Show || command == Command::Scan;
    case Format::Grep:
        return command == Command::Scan;
    case Format::Json:
    case Format::Jsonl:
        return true;
    case Format::Tsv:
    case Format::Csv:
        return command == Command::List;
    }
    return false;
}

// A row of the option table. Whether a row applies at a given moment is decided by findLong, which
// also treats --help and --version specially.
struct LongOption
{
    std::string_view name;
    bool value;   // takes a value
    Command for_; // Command::None: every command
};

// A row here only makes an option recognised. One without a value also needs a branch in flag(),
// and one with a value needs handling in value(); otherwise it is accepted but does not do its
// work.
constexpr std::array<LongOption, 12> kLongOptions = {{
    {"--help", false, Command::None},
    {"--format", true, Command::None},
    {"--encoding", true, Command::Scan},
    {"--color", true, Command::Scan},
    {"--count", false, Command::Scan},
    {"--files-with-matches", false, Command::Scan},
    {"--quiet", false, Command::Scan},
    {"--null", false, Command::Scan},
    {"--recursive", false, Command::Scan},
    {"--jobs", true, Command::Scan},
    {"--brief", false, Command::Show},
    {"--version", false, Command::None},
}};

// Short letters are only aliases: the long name goes through findLong, so -j is as unknown after
// show as --jobs is. Each name must match a kLongOptions row exactly.
constexpr std::array<std::pair<char, std::string_view>, 7> kShortOptions = {{
    {'h', "--help"},
    {'c', "--count"},
    {'l', "--files-with-matches"},
    {'q', "--quiet"},
    {'0', "--null"},
    {'r', "--recursive"},
    {'j', "--jobs"},
}};

// The most pictures -j reads at once.
constexpr unsigned kMostJobs = 256;

constexpr std::array<std::pair<std::string_view, Command>, 3> kCommands = {
    {{"show", Command::Show}, {"scan", Command::Scan}, {"list", Command::List}}};

// In the order of ColorChoice's enumerators, because value() casts the index found here straight
// to that type. Reordering one without the other would silently swap meanings.
constexpr std::array<std::string_view, 3> kColors = {"auto", "always", "never"};

// The names separated by ", ", for the possible values in messages; an empty list gives an empty
// string.
std::string joined(const std::vector<std::string_view> &names)
{
    std::string list;
    for (const auto name : names) {
        if (!list.empty())
            list += ", ";
        list += name;
    }
    return list;
}

// The candidate closest to `word`, if any is close enough to be a slip of the keyboard.
std::string_view closest(std::string_view word, const std::vector<std::string_view> &candidates)
{
    std::string_view best;
    // Starting at 3 with a strict comparison lets through distances up to 2; on a tie the earlier
    // candidate stays.
    std::size_t bestDistance = 3;
    for (const auto candidate : candidates) {
        // An unfinished word counts as one slip however much is missing: "--rec" finds
        // "--recursive", though six letters are absent. Three characters are required, so a bare
        // "--" or a single letter does not match by prefix.
        const bool prefix = word.size() >= 3 && candidate.starts_with(word);
        const std::size_t d = prefix ? 1 : EditDistance(word, candidate);
        // The second condition stops a very short candidate from being offered when the distance
        // is as large as its whole length, which would mean nothing in common.
        if (d < bestDistance && d < candidate.size()) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

// Used for one parse: it refers to the caller's arguments without copying them, and its pointers
// lead into the result that run() is building.
class Parser
{
public:
    explicit Parser(const std::vector<std::string> &arguments) : arguments_(arguments) {}

    OptionResult run()
    {
        OptionResult result;
        // Both pointers must be set before parse(), since every handler reads and writes through
        // them. On an error the options read so far stay in the result, so the caller has to look
        // at the error first.
        error_ = &result.error;
        options_ = &result.options;
        parse();
        return result;
    }

private:
    void parse()
    {
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size() && error_->empty();) {
            // The position moves on before the word is handled, so a handler that needs a value
            // finds it at next_ and steps over it; that is why the loop header has no increment.
            const std::string &argument = arguments_[next_++];
            // An empty word also lands here, as an operand, because it does not start with a dash.
            if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
                operand(argument);
            } else if (argument == "--") {
                // Only options end here, not the choice of command: in "-- scan -x", scan is still
                // the command and -x becomes its operand.
                optionsEnded = true;
            } else if (argument.starts_with("--")) {
                longOption(argument);
            } else {
                shortOptions(argument);
            }
            if (options_->help || options_->version)
                return; // help and version answer at once, whatever follows
        }
        // Keeps the first error; the checks below would otherwise replace it with one about a
        // missing command or code.
        if (!error_->empty())
            return;
        // These checks need the whole line, so they wait until the loop is done. Help and version
        // have returned before this point, which lets "show --help" pass without a code.
        switch (options_->command) {
        case Command::None:
            *error_ = tr("a command is needed: show, scan or list");
            break;
        case Command::Show:
            if (options_->operands.empty())
                *error_ = tr("show needs at least one code (or -, to read them from standard "
                             "input)");
            break;
        case Command::List:
            if (!options_->operands.empty())
                *error_ = Fill(tr("list takes no argument: '%s'"), {options_->operands[0]});
            break;
        // Scan may have no operands; by its help text it then reads standard input, or the current
        // folder with -r.
        case Command::Scan:
            break;
        }
    }

    // The first operand must name the command exactly, and each later one is stored as it stands,
    // so in "show scan" the word scan is an operand of show.
    void operand(const std::string &argument)
    {
        if (options_->command != Command::None) {
            options_->operands.push_back(argument);
            return;
        }
        for (const auto &[name, command] : kCommands) {
            if (argument == name) {
                options_->command = command;
                // The default depends on the command because list does not take Text. Setting it
                // here cannot undo a user's choice: findLong refuses --format until a command is
                // known.
                options_->format = command == Command::List ? Format::Tsv : Format::Text;
                return;
            }
        }
        std::vector<std::string_view> names;
        for (const auto &entry : kCommands)
            names.push_back(entry.first);
        const auto suggestion = closest(argument, names);
        *error_ =
            suggestion.empty()
                ? Fill(tr("unknown command '%s' [possible values: %s]"), {argument, joined(names)})
                : Fill(tr("unknown command '%s'; did you mean '%s'?"), {argument, suggestion});
    }

    // The row for a name the command line may use at this point, or nullptr. The answer changes
    // once operand() has set the command, so "--format json show" fails where "show --format json"
    // works. The pointer leads into the constant table and stays valid.
    const LongOption *findLong(std::string_view name) const
    {
        for (const LongOption &option : kLongOptions) {
            // Only full names match; a shortened one such as "--col" is refused and merely earns a
            // suggestion.
            if (option.name != name)
                continue;
            // Before a command only --help and --version; after one, its own options.
            if (options_->command == Command::None)
                return option.name == "--help" || option.name == "--version" ? &option : nullptr;
            // --version needs its own exclusion because its row says Command::None, which would
            // otherwise admit it after every command.
            if (option.name != "--version" &&
                (option.for_ == Command::None || option.for_ == options_->command))
                return &option;
        }
        return nullptr;
    }

    void longOption(const std::string &argument)
    {
        const auto equals = argument.find('=');
        // Without an "=" the position is npos and substr takes the whole word. With several, the
        // first one splits, so a value may itself contain "=".
        const std::string name = argument.substr(0, equals);
        const LongOption *option = findLong(name);
        if (!option) {
            unknownOption(name);
            return;
        }
        if (!option->value) {
            if (equals != std::string::npos)
                *error_ = Fill(tr("'%s' takes no value"), {name});
            else
                flag(option->name);
            return;
        }
        if (equals != std::string::npos) {
            value(option->name, argument.substr(equals + 1));
        } else if (next_ < arguments_.size()) {
            // The next word is the value whatever it looks like: in "--format --count", "--count"
            // is taken as the format name and refused by value().
            value(option->name, arguments_[next_++]);
        } else {
            const auto values = valuesOf(option->name);
            *error_ = values.empty() ? Fill(tr("'%s' needs a value"), {option->name})
                                     : Fill(tr("'%s' needs a value [possible values: %s]"),
                                            {option->name, joined(values)});
        }
    }

    void shortOptions(const std::string &argument)
    {
        // Starts after the dash and handles one letter at a time: "-cj4" sets the count flag, then
        // gives "4" to --jobs.
        for (std::size_t i = 1; i < argument.size() && error_->empty(); ++i) {
            const auto found =
                std::find_if(kShortOptions.begin(), kShortOptions.end(),
                             [&](const auto &entry) { return entry.first == argument[i]; });
            const LongOption *option =
                found == kShortOptions.end() ? nullptr : findLong(found->second);
            if (!option) {
                // A bad first letter quotes the whole word, since it may be a mistyped long
                // option; a later one is named alone, so "-cx" reports "-x".
                unknownOption(i == 1 ? argument : "-" + argument.substr(i, 1));
                return;
            }
            // A short option with a value takes the rest of the word, or the next word: -j4, -j 4.
            if (option->value) {
                if (i + 1 < argument.size())
                    value(option->name, argument.substr(i + 1));
                else if (next_ < arguments_.size())
                    value(option->name, arguments_[next_++]);
                else
                    *error_ = Fill(tr("'%s' needs a value"), {option->name});
                // The rest of the word or the next word has been used as the value, so no letters
                // are left to read as flags.
                return;
            }
            flag(option->name);
        }
    }

    // Reports an option that findLong refused, suggesting a near name only from those valid at
    // this point.
    void unknownOption(const std::string &name)
    {
        std::vector<std::string_view> names;
        for (const LongOption &option : kLongOptions) {
            // Asking findLong again keeps the suggestions to its rules: before a command only
            // --help and --version are offered, and after show nothing that belongs to scan.
            if (findLong(option.name) == &option)
                names.push_back(option.name);
        }
        // Short options get no suggestion; the candidates are all long names.
        const auto suggestion = name.starts_with("--") ? closest(name, names) : std::string_view();
        *error_ = suggestion.empty()
                      ? Fill(tr("unknown option '%s'"), {name})
                      : Fill(tr("unknown option '%s'; did you mean '%s'?"), {name, suggestion});
    }

    // Carries out an option that takes no value. A name without a branch is ignored without an
    // error.
    void flag(std::string_view name)
    {
        if (name == "--help")
            options_->help = true;
        else if (name == "--version")
            options_->version = true;
        else if (name == "--count")
            summary(Summary::Count);
        else if (name == "--files-with-matches")
            summary(Summary::FilesWithMatches);
        else if (name == "--quiet")
            summary(Summary::Quiet);
        else if (name == "--null")
            options_->nullSeparated = true;
        else if (name == "--recursive")
            options_->recursive = true;
        else if (name == "--brief")
            options_->brief = true;
    }

    // -q outweighs the others; between -c and -l the later one counts, as in ripgrep.
    void summary(Summary given)
    {
        if (options_->summary != Summary::Quiet)
            options_->summary = given;
    }

    // The closed list of values an option takes here, or an empty list when the value is free, as
    // for --encoding and --jobs. The formats depend on the command.
    std::vector<std::string_view> valuesOf(std::string_view name) const
    {
        if (name == "--format")
            return FormatNames(options_->command);
        if (name == "--color")
            return {kColors.begin(), kColors.end()};
        return {};
    }

    // Checks and stores an option's value. When an option is repeated, the later valid value
    // replaces the earlier one.
    void value(std::string_view name, const std::string &given)
    {
        if (name == "--encoding") {
            // Stored unchecked; an unknown encoding name is not noticed during parsing.
            options_->encoding = given;
            return;
        }
        if (name == "--jobs") {
            unsigned jobs = 0;
            // kMostJobs + 1 marks a bad number and, once reached, sticks: "12a4" goes 1, 12, 257,
            // 257. Since multiplying stops above 256, the largest value possible is 2569 and a
            // long row of digits cannot overflow.
            for (const char c : given)
                jobs = c >= '0' && c <= '9' && jobs <= kMostJobs ? jobs * 10 + unsigned(c - '0')
                                                                 : kMostJobs + 1;
            // Zero is refused because Options::jobs uses 0 for "one per core", which is had by
            // leaving the option out.
            if (given.empty() || jobs < 1 || jobs > kMostJobs)
                *error_ = Fill(tr("invalid value '%s' for '%s': a number from 1 to %s"),
                               {given, name, std::to_string(kMostJobs)});
            else
                options_->jobs = jobs;
            return;
        }
        const auto values = valuesOf(name);
        const auto at = std::find(values.begin(), values.end(), given);
        if (at == values.end()) {
            *error_ = Fill(tr("invalid value '%s' for '%s' [possible values: %s]"),
                           {given, name, joined(values)});
            return;
        }
        if (name == "--color") {
            // The index in kColors is the enumerator's value: "never" is at 2 and becomes
            // ColorChoice::Never.
            options_->color = static_cast<ColorChoice>(at - values.begin());
            return;
        }
        // The name has already passed valuesOf, so it is in this table and the command takes it.
        for (const FormatName &format : kFormats) {
            if (format.name == given)
                options_->format = format.format;
        }
    }

    // A reference, so the caller's vector must outlive the parser; in ParseOptions the parser is
    // gone before the call returns.
    const std::vector<std::string> &arguments_;
    // The next word not yet read. The main loop and both option handlers advance it, so a word
    // used as a value is not read again as an operand.
    std::size_t next_ = 0;
    Options *options_ = nullptr;
    std::string *error_ = nullptr;
};

} // namespace

// The result owns copies of the operands and the encoding, so the arguments may go away
// afterwards.
OptionResult ParseOptions(const std::vector<std::string> &arguments)
{
    return Parser(arguments).run();
}

// Filters kFormats by command, keeping the table's order. The names refer to string literals and
// do not expire.
std::vector<std::string_view> FormatNames(Command command)
{
    std::vector<std::string_view> names;
    for (const FormatName &format : kFormats) {
        if (takesFormat(command, format.format))
            names.push_back(format.name);
    }
    return names;
}

// Each text is one message: the adjacent literals join into a single string, which tr() looks up
// whole. Changing any character here without changing the catalogue loses the translation and
// shows the English. The defaults named in the texts are set in operand() and Options, and the
// option lists mirror kLongOptions, so they must be changed together.
std::string HelpText(Command command)
{
    switch (command) {
    case Command::Show:
        return tr("Usage: korvena-cli show [--format FORMAT] CODE...\n"
                  "The report of each code, in the order given: 102, 160d, E-102, е 160D,\n"
                  "then what the additive is (names, function, EFSA evaluation), from\n"
                  "Open Food Facts. A CODE may be a name: \"citric acid\", \"лимонная кислота\".\n"
                  "A - reads codes from standard input, one a line.\n"
                  "\n"
                  "Options:\n"
                  "  --format FORMAT  text (the default), codes, json or jsonl\n"
                  "  --brief          the report alone\n"
                  "  -h, --help       this help\n"
                  "\n"
                  "Exit status: 0 every code known, 1 a code unknown, 2 a usage error.\n");
    case Command::Scan:
        return tr("Usage: korvena-cli scan [OPTION...] [FILE...]\n"
                  "The report of every additive the texts mention, in the order of its first\n"
                  "mention. No FILE, or -, reads standard input (with -r: the current folder).\n"
                  "\n"
                  "Options:\n"
                  "  --format FORMAT       text (the default), codes, grep, json or jsonl\n"
                  "  --encoding NAME       the encoding of the texts (as iconv names it)\n"
                  "  --color WHEN          colour the mentions of grep: auto, always, never\n"
                  "  -c, --count           the number of mentions of each file that has one\n"
                  "  -l, --files-with-matches  the name of each file with a mention\n"
                  "  -q, --quiet           print nothing; stop at the first mention\n"
                  "  -0, --null            a NUL after each file name (with -c, -l, grep)\n"
                  "  -r, --recursive       read folders, skipping hidden and binary files\n"
                  "  -j, --jobs N          read N files at once (default: one per core)\n"
                  "  -h, --help            this help\n"
                  "\n"
                  "A FILE may be a photo of a label (PNG, JPEG, HEIC, TIFF, WebP, BMP or GIF).\n"
                  "\n"
                  "Exit status: 0 an additive mentioned, 1 none, 2 a file unreadable or a\n"
                  "usage error, 3 a picture too unclear to read (with -q, a mention found\n"
                  "gives 0 all the same).\n");
    case Command::List:
        return tr("Usage: korvena-cli list [--format FORMAT]\n"
                  "The whole catalogue, in catalogue order.\n"
                  "\n"
                  "Options:\n"
                  "  --format FORMAT  tsv (the default), csv, json or jsonl\n"
                  "  -h, --help       this help\n");
    case Command::None:
        // Leaves the switch for the general help below.
        break;
    }
    return tr("Usage: korvena-cli COMMAND [OPTION...] [ARGUMENT...]\n"
              "Food additives by their E-number, from Korvena's catalogue.\n"
              "\n"
              "Commands:\n"
              "  show CODE...     the report of each code (102, 160d, E-102)\n"
              "  scan [FILE...]   the report of every additive the texts mention\n"
              "                   (no FILE, or -, reads standard input)\n"
              "  list             the whole catalogue\n"
              "\n"
              "Options:\n"
              "  -h, --help       this help; after a command, the command's own\n"
              "  --version        the version\n"
              "\n"
              "Exit status: 0 success (scan: an additive found), 1 a code unknown (show)\n"
              "or no additive found (scan), 2 a file unreadable or a usage error.\n");
}

// Also a single message for tr(). The formats are written out by hand here, so a change in
// takesFormat has to be repeated in this text and its translation.
std::string UsageText()
{
    return tr("Usage: korvena-cli show [--format text|codes|json|jsonl] CODE...\n"
              "       korvena-cli scan [--format text|codes|grep|json|jsonl] [OPTION...] "
              "[FILE...]\n"
              "       korvena-cli list [--format tsv|csv|json|jsonl]\n"
              "Try 'korvena-cli --help' or 'korvena-cli COMMAND --help' for more.\n");
}

} // namespace korvena::cli
