// SPDX-License-Identifier: MIT
//
// The search of korvena-cli scan, as ripgrep's searcher is: opens each input (a folder walked
// with -r), tells what it is from its first bytes, reads a text in the charset its bytes choose,
// cuts a big file into pieces scanned by the pool's workers, reads pictures, and reports the
// events of each input to a sink in the order of the inputs.
#pragma once

#include "search/files.h"
#include "search/sink.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvena::search {

struct Settings
{
    std::vector<std::string> inputs; // "-": standard input; none: "-", or "." with `recursive`
    bool recursive = false;          // folders are walked, in name order, hidden entries left out
    unsigned jobs = 0;               // workers at most; 0: one for each core
    std::optional<std::string> encoding; // the charset of every text, else each text's own
    bool charsets = false;               // each mention says the charset it was read in
    // The sink writes for every mention, so that an input that is its output would grow
    // without end: such an input is refused (a summary, which writes no more for more input,
    // reads it).
    bool writesEachMention = true;
    bool firstOfEachInput = false; // only an input's first mention matters (-l)
    bool firstOfAll = false;       // only the first mention of all matters (-q)
};

class Searcher
{
public:
    // `sink` takes the events; `printer`, where the sink prints each mention alone
    // (Sink::printsAlone), makes a sink of the same settings that writes to a string, for the
    // workers to print ahead.
    Searcher(const Settings &settings, Files &files, Sink &sink,
             std::function<std::unique_ptr<Sink>(Writer)> printer = {});
    ~Searcher();
    Searcher(const Searcher &) = delete;
    Searcher &operator=(const Searcher &) = delete;

    // Reads every input, then tells the sink the search is finished (unless its output broke).
    void run();

private:
    class Run;
    std::unique_ptr<Run> run_;
};

} // namespace korvena::search
