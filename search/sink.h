// SPDX-License-Identifier: MIT
//
// What the searcher reports, and to whom: one record of a mention, found in a text or read in a
// picture, and the sink that takes the events of each input (a mention, its end, why it could
// not be read, a picture too unclear to read). The printers of the command line are sinks; the
// searcher knows nothing of formats, messages or exit statuses.
#pragma once

#include "lookup/catalogue.h"
#include "ocr/recognizer.h"
#include "scan/mention_scanner.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvena::search {

// How a mention was found: by its number ("E330"), or by the additive's name.
using scan::MentionKind;

// Where a mention stands in a picture, in pixels, as the label reader gives it (never below 0
// in a mention).
using Box = ocr::Box;

// One mention, of a text or of a picture. A text gives its line and column; a picture gives a
// box and a confidence instead. The views point into what the searcher keeps until the sink
// has taken the mention.
struct Mention
{
    std::string_view file;               // as given, "-" for standard input
    std::optional<std::uint64_t> line;   // 1-based
    std::optional<std::uint64_t> column; // 1-based, in characters
    std::optional<Box> box;
    std::optional<double> confidence; // 0 to 1
    std::string_view text;            // as written, UTF-8
    const AdditiveRecord *record;     // nullptr: the number names no catalogue code
    std::string_view code;            // the code named, in the catalogue or not ("330", "1442")
    std::string_view number;          // the code as read, known or not ("160e", "1442")
    std::string_view charset;         // the charset the text was read in; empty for none
    // A text's column again, 1-based, in bytes of the line's UTF-8, as editors count.
    std::optional<std::uint64_t> byteColumn;
    MentionKind kind = MentionKind::Number;
};

// Writes output (to standard output, or to a string); false once the output is gone.
using Writer = std::function<bool(std::string_view)>;

// What the search does after a mention.
enum class Next
{
    More,      // go on
    SkipInput, // the rest of this input changes nothing (-l)
    Stop,      // nothing more is needed at all (-q)
};

// What a sink needs of the mentions of an input, so that workers scanning ahead keep no more
// than that.
enum class Needs
{
    Every,           // each mention, in order
    FirstOfEachCode, // the first mention of each code: the others print nothing
    Count,           // how many there are
    First,           // the first only
};

// Why an input could not be read.
struct Unreadable
{
    enum class Why
    {
        Error,         // the system's error `error` (an errno value)
        IsTheOutput,   // the file standard output writes to: reading it would never end
        NoRecognition, // a picture, and this build reads none
        MissingModel,  // a picture, and the recognition model of `language` is missing
        EngineFailed,  // a picture, and the recogniser would not start with the models in `folder`
        NoModule,      // a picture, and the recogniser cannot be loaded (`folder` says why)
        NotAPicture,   // it opens like a picture, but cannot be decoded
        TooLarge,      // a picture larger than kMostPictureBytes
    };
    Why why = Why::Error;
    int error = 0;
    std::string language; // "Russian" or "English"
    std::string folder;
    std::string package; // the package that installs the missing model
};

// Takes the events of a search, in the order of the inputs.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual Next mention(const Mention &mention) = 0;
    virtual Needs needs() const { return Needs::Every; }
    // Whether each mention prints on its own, whatever came before it: then a worker scanning
    // ahead can write its output with a sink of its own, for this one to write as it is.
    virtual bool printsAlone() const { return false; }
    // Output another sink of the same settings wrote for mentions (none when empty).
    virtual Next printed(std::string_view output) = 0;
    // `count` mentions, of which only the number matters (Needs::Count).
    virtual void counted(std::uint64_t count) { found_ = found_ || count > 0; }
    // An input has been read to its end (or skipped after its first mention).
    virtual void endInput(std::string_view) {}
    // An input could not be read, or not to its end.
    virtual void unreadable(std::string_view, const Unreadable &) {}
    // A picture is hard to read: `anyRead` tells whether it gave mentions all the same (they
    // follow this event).
    virtual void unclear(std::string_view, bool /*anyRead*/) {}
    // Every input has been read.
    virtual void finish() {}
    // What was written goes out now; false once the output is broken.
    virtual bool flush() { return true; }
    // Whether the output's reader has gone, asked without writing; once it has, broken().
    virtual bool gone() { return false; }
    // Whether the output is broken: nothing more is written, nothing more is read.
    virtual bool broken() const { return false; }
    // Whether any mention came at all.
    bool found() const { return found_; }

protected:
    bool found_ = false;
};

} // namespace korvena::search
