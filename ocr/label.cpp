// SPDX-License-Identifier: MIT
#include "ocr/label.h"

#include "ocr/repair.h"
#include "scan/classes.h"
#include "scan/scanner.h"
#include "scan/utf8.h"

#include <algorithm>

namespace korvena::ocr {
namespace {

// A word read with this confidence counts as read clearly; a picture is unclear when its best
// pass read fewer than kClearWords words clearly, or less than kClearShare of its words.
constexpr float kClearWordConfidence = 60;
constexpr std::size_t kClearWords = 3;
constexpr double kClearShare = 0.35;
// A code that only one pass read needs this confidence.
constexpr float kSinglePassConfidence = 60;
// Where passes read different codes in one place, the code most of them read gives way to
// another read with kSureRival confidence or more when none of its own readings came to
// kUnsureMajority: on the label photos tried, two unsure readings agreeing were a digit
// misread the same way (239 for 238) more often than right.
constexpr float kUnsureMajority = 70;
constexpr float kSureRival = 80;

// Whether a word holds a letter or a digit: on noise, recognition reports blanks and specks
// with all confidence.
bool legible(const std::string &text)
{
    std::u32string points;
    scan::FromUtf8(text, points);
    return std::any_of(points.begin(), points.end(), scan::IsLetterOrDigit);
}

Box unite(const Box &a, const Box &b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether two boxes share at least half of the smaller one.
bool sameplace(const Box &a, const Box &b)
{
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    if (w <= 0 || h <= 0)
        return false;
    const long smaller = std::min(long(a.width) * a.height, long(b.width) * b.height);
    return 2 * long(w) * h >= smaller;
}

std::vector<LabelMention> readPass(const std::vector<Line> &lines)
{
    std::vector<const Word *> words;
    std::vector<Cell> cells;
    for (const Line &line : lines) {
        if (!cells.empty())
            cells.push_back({U'\n', -1});
        for (const Word &word : line) {
            std::u32string points;
            scan::FromUtf8(word.text, points);
            if (points.empty())
                continue;
            if (!cells.empty() && cells.back().c != U'\n')
                cells.push_back({U' ', -1});
            for (const char32_t c : points)
                cells.push_back({c, int(words.size())});
            words.push_back(&word);
        }
    }
    const std::vector<Cell> repaired = Repair(cells);

    // Lines as the scanner counts them: a line ends at LF, CR or CR LF.
    std::vector<std::size_t> lineStarts = {0};
    for (std::size_t k = 0; k < repaired.size(); ++k) {
        const char32_t c = repaired[k].c;
        if (c == U'\n' || (c == U'\r' && (k + 1 == repaired.size() || repaired[k + 1].c != U'\n')))
            lineStarts.push_back(k + 1);
    }
    std::vector<LabelMention> found;
    // The text is scanned as a label's text is, numbers and names.
    scan::TextScanner scanner([&](const scan::Mention &mention) {
        const std::size_t start = lineStarts[mention.line - 1] + mention.column - 1;
        const std::size_t end = std::min(start + mention.text.size(), repaired.size());
        const bool byName = mention.kind == scan::MentionKind::Name;
        // The box is that of the number's words, with the prefix's when it stands on the same
        // line: a prefix joined from the line before would make a box over both lines. A name's
        // is that of all its words.
        LabelMention out{mention.code, mention.record, {}, 100, scan::ToUtf8(mention.text)};
        out.kind = mention.kind;
        bool first = true;
        for (std::size_t k = start; k < end; ++k) {
            if (repaired[k].word < 0 || (!byName && (repaired[k].c < U'0' || repaired[k].c > U'9')))
                continue;
            const Word &word = *words[std::size_t(repaired[k].word)];
            out.box = first ? word.box : unite(out.box, word.box);
            out.confidence = std::min(out.confidence, word.confidence);
            first = false;
        }
        // The confidence is the number's: a prefix read from a look-alike (€, £) is one that
        // recognition was unsure of by nature.
        if (!byName && repaired[start].word >= 0) {
            const Word &prefix = *words[std::size_t(repaired[start].word)];
            const int shared =
                std::min(prefix.box.y + prefix.box.height, out.box.y + out.box.height) -
                std::max(prefix.box.y, out.box.y);
            if (2 * shared >= std::min(prefix.box.height, out.box.height))
                out.box = unite(out.box, prefix.box);
        }
        found.push_back(std::move(out));
    });
    std::string text;
    for (const Cell &cell : repaired)
        scan::AppendUtf8(text, cell.c);
    scanner.feed({reinterpret_cast<const unsigned char *>(text.data()), text.size()});
    scanner.finish();
    return found;
}

} // namespace

Label ReadLabel(const Reading &reading)
{
    Label label;
    // Each place where a pass read a code, with every code read there, how many passes read
    // each and the surest of their readings: the one most passes read stands, the surer of
    // those read as often; but readings that are all unsure do not outvote a sure one.
    struct Candidate
    {
        LabelMention mention;
        float surest;
    };
    std::vector<std::vector<Candidate>> places;
    for (const auto &pass : reading.passes) {
        // A pass is compared with those before it, never with itself: a code printed twice on
        // a label is two mentions.
        const auto before = long(places.size());
        for (LabelMention &mention : readPass(pass)) {
            const auto end = places.begin() + before;
            const auto same = std::find_if(places.begin(), end, [&](const auto &place) {
                return sameplace(place.front().mention.box, mention.box);
            });
            if (same == end) {
                const float confidence = mention.confidence;
                places.push_back({{std::move(mention), confidence}});
                continue;
            }
            const auto read = std::find_if(same->begin(), same->end(), [&](const auto &known) {
                return known.mention.code == mention.code;
            });
            if (read == same->end()) {
                const float confidence = mention.confidence;
                same->push_back({std::move(mention), confidence});
            } else {
                ++read->mention.passes;
                read->surest = std::max(read->surest, mention.confidence);
            }
        }
    }
    for (auto &place : places) {
        auto best = place.begin();
        for (auto it = place.begin(); it != place.end(); ++it) {
            if (it->mention.passes > best->mention.passes ||
                (it->mention.passes == best->mention.passes &&
                 it->mention.confidence > best->mention.confidence))
                best = it;
        }
        if (best->surest < kUnsureMajority) {
            for (auto it = place.begin(); it != place.end(); ++it) {
                if (it->surest >= kSureRival && it->surest > best->surest)
                    best = it;
            }
        }
        label.mentions.push_back(std::move(best->mention));
    }
    // A number the catalogue lacks counts only when both passes read it: a digit misread
    // would give one.
    std::erase_if(label.mentions, [](const LabelMention &mention) {
        return mention.passes == 1 &&
               (mention.confidence < kSinglePassConfidence || !mention.record);
    });

    // Words read clearly, in the pass that read most of them.
    const auto isClear = [](std::size_t clear, std::size_t all) {
        return clear >= kClearWords && double(clear) >= kClearShare * double(all);
    };
    std::size_t clearWords = 0, allWords = 0;
    bool blockClear = true;
    for (std::size_t k = 0; k < reading.passes.size(); ++k) {
        std::size_t clear = 0, all = 0;
        for (const Line &line : reading.passes[k]) {
            all += line.size();
            clear += std::size_t(std::count_if(line.begin(), line.end(), [](const Word &w) {
                return w.confidence >= kClearWordConfidence && legible(w.text);
            }));
        }
        if (clear > clearWords)
            clearWords = clear, allWords = all;
        if (int(k) == reading.blockPass)
            blockClear = isClear(clear, all);
    }
    label.unclear = !isClear(clearWords, allWords);
    // No code read where the ingredient block itself read unclearly: its codes may be there,
    // unread, however clearly the rest of the picture read.
    if (!blockClear && label.mentions.empty())
        label.unclear = true;
    // No code read and no ingredient list seen: the list may be there, unread.
    if (!reading.ingredientsFound && label.mentions.empty())
        label.unclear = true;
    return label;
}

} // namespace korvena::ocr
