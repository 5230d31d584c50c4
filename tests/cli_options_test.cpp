// SPDX-License-Identifier: MIT
// korvena-cli's command line: what each argument list means, and the sentence each wrong one
// gets (in English here: the tests load no catalogue).
#include "cli/options.h"

#include <gtest/gtest.h>

namespace {

using namespace korvena::cli;

// Feeds argument lists to ParseOptions and checks either the sentence it gives back or the options
// it fills in. The lists start at the command, without the program's name. An empty error means
// the line was accepted, so the tests of good lines look at it before they trust the options.
// `errorOf` serves the table of wrong lines, where a line accepted by mistake shows up as an empty
// string instead of its sentence.
std::string errorOf(std::vector<std::string> arguments)
{
    return ParseOptions(arguments).error;
}

TEST(Options, WrongCommandLinesSayWhatWouldDo)
{
    // Options are judged by the command before them: csv is refused for scan though list takes it,
    // show knows no --encoding, and an option ahead of the command is unknown. Near misses get a
    // suggestion, others the possible values. In -cx the c is accepted and only x is blamed. A job
    // count must be a number through and through: 4x is not read as 4, and 0 and 257 fall just
    // outside the range.
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{}, "a command is needed: show, scan or list"},
        {{"sho"}, "unknown command 'sho'; did you mean 'show'?"},
        {{"scna", "x"}, "unknown command 'scna'; did you mean 'scan'?"},
        {{"frobnicate"}, "unknown command 'frobnicate' [possible values: show, scan, list]"},
        {{"show", "--format", "2", "102"},
         "invalid value '2' for '--format' [possible values: text, codes, json, jsonl]"},
        {{"scan", "--format=csv"},
         "invalid value 'csv' for '--format' [possible values: text, codes, grep, json, jsonl]"},
        {{"list", "--format", "text"},
         "invalid value 'text' for '--format' [possible values: json, jsonl, tsv, csv]"},
        {{"scan", "--format"},
         "'--format' needs a value [possible values: text, codes, grep, json, jsonl]"},
        {{"scan", "--encoding"}, "'--encoding' needs a value"},
        {{"scan", "--color=sometimes"},
         "invalid value 'sometimes' for '--color' [possible values: auto, always, never]"},
        {{"scan", "--count=2"}, "'--count' takes no value"},
        {{"scan", "-j", "0"}, "invalid value '0' for '--jobs': a number from 1 to 256"},
        {{"scan", "--jobs=257"}, "invalid value '257' for '--jobs': a number from 1 to 256"},
        {{"scan", "-j", "4x"}, "invalid value '4x' for '--jobs': a number from 1 to 256"},
        {{"scan", "-j", ""}, "invalid value '' for '--jobs': a number from 1 to 256"},
        {{"scan", "--colour"}, "unknown option '--colour'; did you mean '--color'?"},
        {{"show", "--encoding", "UTF-8", "102"}, "unknown option '--encoding'"},
        {{"show", "-c", "102"}, "unknown option '-c'"},
        {{"scan", "-cx"}, "unknown option '-x'"},
        {{"--format", "json", "list"}, "unknown option '--format'"},
        {{"scan", "--version"}, "unknown option '--version'"},
        {{"show"}, "show needs at least one code (or -, to read them from standard input)"},
        {{"list", "extra"}, "list takes no argument: 'extra'"},
    };
    // The whole sentence is compared, so rewording a message or adding a possible value means
    // changing its row here.
    for (const auto &[arguments, error] : cases)
        EXPECT_EQ(errorOf(arguments), error) << ::testing::PrintToString(arguments);
}

TEST(Options, GoodCommandLines)
{
    // Covers the ways to write options at once: short ones run together, a value after = or as the
    // next argument, and operands. A lone - is an operand; -- ends the options and is dropped, so
    // --b after it is kept as a name. The cluster holds both c and q, and q wins.
    OptionResult parsed = ParseOptions({"scan", "-cq0r", "--format=jsonl", "--color", "never",
                                        "--encoding", "KOI8-R", "a", "-", "--", "--b"});
    // Stops the test here on an error, as the options checked below would then mean little.
    ASSERT_EQ(parsed.error, "");
    // Refers into `parsed`, which has to stay a named variable for as long as `scan` is used.
    const Options &scan = parsed.options;
    EXPECT_EQ(scan.command, Command::Scan);
    EXPECT_EQ(scan.summary, Summary::Quiet);
    EXPECT_TRUE(scan.nullSeparated);
    EXPECT_TRUE(scan.recursive);
    EXPECT_EQ(scan.format, Format::Jsonl);
    EXPECT_EQ(scan.color, ColorChoice::Never);
    EXPECT_EQ(scan.encoding, "KOI8-R");
    EXPECT_EQ(scan.operands, (std::vector<std::string>{"a", "-", "--b"}));

    // Between -c and -l the later one counts; -q outweighs both.
    EXPECT_EQ(ParseOptions({"scan", "-c", "-l"}).options.summary, Summary::FilesWithMatches);
    EXPECT_EQ(ParseOptions({"scan", "-l", "--count"}).options.summary, Summary::Count);
    EXPECT_EQ(ParseOptions({"scan", "-q", "-c"}).options.summary, Summary::Quiet);

    // The bounds of --jobs are taken; none given leaves it to the cores.
    EXPECT_EQ(ParseOptions({"scan", "-j", "1"}).options.jobs, 1u);
    EXPECT_EQ(ParseOptions({"scan", "--jobs=256"}).options.jobs, 256u);
    EXPECT_EQ(ParseOptions({"scan"}).options.jobs, 0u);

    // With no --format, list falls back to tsv.
    EXPECT_EQ(ParseOptions({"list"}).options.format, Format::Tsv);
    // The operand is kept as typed, space included: parsing the command line does not tidy codes.
    EXPECT_EQ(ParseOptions({"show", "E 102"}).options.operands,
              (std::vector<std::string>{"E 102"}));
    EXPECT_EQ(ParseOptions({"scan"}).options.color, ColorChoice::Auto);
}

// Help and version answer at once: a command's own help, whatever follows it.
TEST(Options, HelpIsTheCommandsOwn)
{
    // Reading stops at the first help option. In "-h show" the command has not been read yet, so
    // it stays None; in "scan -h --bogus" the unknown option is never reached and gives no error.
    // Help also works inside a cluster, as in -ch.
    const std::pair<std::vector<std::string>, Command> cases[] = {
        {{"--help"}, Command::None},         {{"-h", "show"}, Command::None},
        {{"show", "--help"}, Command::Show}, {{"scan", "-h", "--bogus"}, Command::Scan},
        {{"list", "--help"}, Command::List}, {{"scan", "-ch"}, Command::Scan},
    };
    for (const auto &[arguments, command] : cases) {
        const OptionResult parsed = ParseOptions(arguments);
        EXPECT_EQ(parsed.error, "") << ::testing::PrintToString(arguments);
        EXPECT_TRUE(parsed.options.help) << ::testing::PrintToString(arguments);
        EXPECT_EQ(parsed.options.command, command) << ::testing::PrintToString(arguments);
    }
    EXPECT_TRUE(ParseOptions({"--version"}).options.version);
    // The two must differ: each command describes its own options, not one shared text.
    EXPECT_NE(HelpText(Command::Show), HelpText(Command::Scan));
    EXPECT_NE(HelpText(Command::Scan).find("--files-with-matches"), std::string::npos);
    EXPECT_NE(HelpText(Command::List).find("tsv (the default)"), std::string::npos);
}

} // namespace
