// SPDX-License-Identifier: MIT
//
// The command line of korvena-cli, read by hand rather than by an option library, so that every
// error is a sentence of our own in the user's language and names the values it would take.
// Options follow the GNU habits: `--format json` or `--format=json`, short flags bundled (`-cq`),
// `--` ends the options, `-` is an operand (standard input).
#pragma once

#include "cli/formats.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::cli {

enum class Command
{
    None, // no command given: only --help and --version stand alone
    Show,
    Scan,
    List,
};

enum class ColorChoice
{
    Auto, // on a terminal, unless NO_COLOR is set
    Always,
    Never,
};

struct Options
{
    Command command = Command::None;
    bool help = false;    // print the command's help (the general one without a command)
    bool version = false; // print the version
    Format format = Format::Text;
    std::optional<std::string> encoding;
    ColorChoice color = ColorChoice::Auto;
    Summary summary = Summary::None;
    bool nullSeparated = false; // -0: a NUL after each file name instead of ':' or a newline
    bool recursive = false;
    bool brief = false;                // show: the report alone, without the facts
    unsigned jobs = 0;                 // -j: pictures read at once; 0 for one per core
    std::vector<std::string> operands; // codes (show) or files (scan)
};

struct OptionResult
{
    Options options;
    std::string error; // in the user's language; empty when the command line is good
};

// Reads the arguments after the program's name.
OptionResult ParseOptions(const std::vector<std::string> &arguments);

// The formats a command takes, in the order its help lists them.
std::vector<std::string_view> FormatNames(Command command);

// The command's help (the general help for Command::None), in the user's language.
std::string HelpText(Command command);

// The short reminder printed after a usage error.
std::string UsageText();

} // namespace korvena::cli
