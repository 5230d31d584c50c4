// SPDX-License-Identifier: MIT
//
// Additives written by name, without their number: "лимонная кислота", "калия сорбат", "soy
// lecithin", "Citronensäure". The names are those the facts give (lookup/facts.h), in every
// language they have, synonyms included, folded (case, ё as е); a two-word Cyrillic name is also
// looked for in the other order ("сорбат калия", "калия сорбат"), as labels print both. A name
// is found as a whole word: it starts a word and no letter or digit follows it. Where the name
// has a blank, a dash or a line break between two letters or digits, the text must have a run
// of them there too (at most four characters, one line end); beside any other character
// ("(E, E)", "C. I.") such a run may stand or not; and a hyphen at a line's end may cut a word
// ("лимон-\nная").
//
// Names start only where a word starts, so the finder needs no failure links: it finds the
// words' first letters 64 bytes at a time, and two filters go over them without branching on
// their answers. The first lets through a word that may be the first word of some name, by a
// hash of its first eight bytes and its length; the second, the words among those whose next
// two characters (past a blank) may follow that first word in some name, or that may be a whole
// name. Only those, and the few words either cannot judge from eight bytes, are walked in the
// trie of the folded names, keeping the longest name that ends as a whole word.
//
// Some names the facts give are ordinary ingredients, or a word that means something else on a
// label (вода, сахар, соль, крахмал, желатин, ванилин, caramel, saffron, gold, vitamin ...):
// those name no additive here and are never found; names that stand for more than one additive
// are not found either.
#pragma once

#include "lookup/catalogue.h"
#include "scan/scanner.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::scan {

struct NameFound
{
    enum class Verdict
    {
        No,
        Name,
        NeedMore, // the bytes end before the name's end is decided
    };
    Verdict verdict = Verdict::No;
    std::size_t end = 0; // one past the name's last byte
    const AdditiveRecord *record = nullptr;
};

// The first letters of words among bytes[from, to): bit k of each 64-bit word stands for
// bytes[from + 64 * word + k]. A letter is an ASCII letter or digit, or any character past
// ASCII but the punctuation and spaces of U+0080..U+00BF and U+2000..U+2FFF; a word's first
// letter is one that comes after anything else (bytes[from - 1] is read when from > 0), and
// is no digit: no name is looked for that starts with one ("2-hydroxybiphenyl"), so that the
// numbers of a label cost nothing.
// `starts` holds (to - from + 63) / 64 words; `words`, when given, as many, gets the bytes that
// belong to a word.
void FindWordStarts(const unsigned char *bytes, std::size_t from, std::size_t to,
                    std::uint64_t *starts, std::uint64_t *words = nullptr);

// Whether a name starts at bytes[at], the first letter of a word, in valid UTF-8 that goes on
// to bytes[stop]; `more` tells whether more bytes may follow stop. The longest name found wins.
NameFound FindNameAt(const unsigned char *bytes, std::size_t at, std::size_t stop, bool more);

// Whether the bytes between a name and a number beside it, [from, to), make them one mention:
// blanks, line breaks, dashes, brackets, a colon or a slash, at most eight bytes.
bool NameBesideNumber(const unsigned char *bytes, std::size_t from, std::size_t to);

// The names looked for, folded, each once: for tests and the manual.
std::size_t NameCount();

// Whether `name` (UTF-8, as written) is found as a whole text, and which additive it names.
const AdditiveRecord *FindNameInText(std::string_view name);

// The names of a text scanned on its bytes, found ahead of its numbers and handed on in text
// order with them: the byte scanner asks for the names of each stretch before it confirms the
// numbers there, and lets the names before each number go first. A name beside a mention of
// the same additive's number ("лимонная кислота (Е330)", "E330 (citric acid)") is that mention,
// not one of its own.
class NameMentions
{
public:
    using Position = std::function<ScanPosition(std::size_t)>;

    // Finds the names that start in bytes[from, stop), bytes[0] standing at offset `base` of the
    // text; `position` gives the place of a byte in [from, stop). Returns where a name is not yet
    // decided, at whose first byte the bytes must be kept, or stop.
    std::size_t find(const unsigned char *bytes, std::uint64_t base, std::size_t from,
                     std::size_t stop, bool end, const Position &position);
    // Hands on the names that start before offset `limit` of the text and whose next bytes are
    // known as far as a number beside them would stand: all of them, with `all`.
    // How many word starts the names were looked for at, how many the filter of the first bytes
    // let through and how many were walked in the trie, counted once countFilters() is called:
    // for the benchmarks.
    struct Counts
    {
        std::uint64_t starts = 0;
        std::uint64_t passed = 0;
        std::uint64_t walked = 0;
    };
    void countFilters() { counting_ = true; }
    // No name is looked for from here on: find() finds none.
    void stop() { stopped_ = true; }
    const Counts &counts() const { return counts_; }
    void flush(const unsigned char *bytes, std::uint64_t base, std::uint64_t limit, bool all,
               const MentionScanner::Handler &handler);
    // A mention of a number at [prefix, after) of the text, about to be handed on: the names
    // before it go first, and one of the same additive right before it, or holding it, goes
    // with it.
    void number(const unsigned char *bytes, std::uint64_t base, std::uint64_t prefix,
                std::uint64_t after, const AdditiveRecord *record,
                const MentionScanner::Handler &handler);

private:
    struct Pending
    {
        std::uint64_t start;
        std::uint64_t end;
        const AdditiveRecord *record;
        ScanPosition position;
        std::u32string text;
    };
    void handOn(const Pending &name, const MentionScanner::Handler &handler);

    std::deque<Pending> pending_;
    std::vector<std::uint64_t> starts_;
    std::vector<std::uint64_t> words_;
    struct Candidate
    {
        std::uint32_t at;     // from the first byte looked at
        std::uint32_t length; // of the word, in bytes (at most 128 counted)
    };
    std::vector<Candidate> candidates_; // the words a name may start with
    Counts counts_;
    bool counting_ = false;
    bool stopped_ = false;
    std::uint64_t done_ = 0;      // the offset up to which the text's names are found
    std::uint64_t numberEnd_ = 0; // of the last number handed on
    const AdditiveRecord *numberRecord_ = nullptr;
};

} // namespace korvena::scan
