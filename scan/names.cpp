// SPDX-License-Identifier: MIT
#include "scan/names.h"

#include "lookup/facts.h"
#include "scan/classes.h"
#include "scan/utf8.h"
#include "scan/utf8_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvena::scan {
namespace {

// Folded names that are no additive on a label, in every language the facts have: plain
// ingredients, a class word, or a word that means something else there. Compared folded.
constexpr std::string_view kNoAdditive[] = {
    // Russian, Ukrainian, Belarusian
    "вода", "сахар", "соль", "крахмал", "ароматизатор", "краситель", "желатин", "ванилин",
    "карамель", "шафран", "золото", "серебро", "цукор", "сіль", "крохмаль", "барвник", "ванілін",
    "жэлацін", "желатинпищевой",
    // English
    "water", "sugar", "salt", "starch", "flavour", "flavouring", "flavor", "flavoring", "colour",
    "colouring", "color", "coloring", "gelatin", "gelatine", "vanillin", "caramel", "saffron",
    "gold", "silver", "ceylon", "bengal",
    // German
    "wasser", "zucker", "salz", "stärke", "aroma", "farbstoff", "karamell", "safran", "silber"};
// A vitamin is a nutrient on a label, whatever additive the same substance is.
constexpr std::string_view kVitamin[] = {"vitamin", "витамин", "вітамін", "niacin", "ниацин"};

constexpr std::int32_t kNoRecord = -1;
// The most code points of blanks, dashes and line breaks a name's own blank may be.
constexpr std::size_t kMostGap = 4;

struct Edge
{
    char32_t letter;
    std::uint32_t child;
};

struct Node
{
    std::uint32_t firstEdge = 0;
    std::uint32_t edgeCount = 0;
    std::int32_t record = kNoRecord; // a name ends here: its record's index
};

constexpr char32_t kFoldedTable = 0x500;
// The letter a name's own blank stands as in the trie: a run of blanks, dashes and line breaks
// between two of its letters or digits, which the text must have there too.
constexpr char32_t kGap = U' ';

// The filters read a word's first bytes and length, and the second filter the two bytes of
// what follows it: past a blank, dash or line break (CR LF as one), its next character, and
// after a character of one byte, past another such blank, the next byte. Their bytes are made
// alike in case by setting bits 0 and 5 of each: ASCII letters and the Cyrillic, Latin-1 and
// German letters of the names then read the same small or capital (some other bytes become
// alike too, and the filters let a few more words through). A word whose next bytes do not fit
// this (two blanks running, a blank past ASCII where the byte after it would be read, the
// bytes' end) is not decided by the second filter: it is walked.
constexpr std::uint64_t kAlike = 0x2121212121212121u;

// Bits 9, 10, 13, 32 and 45: tab, line feed, carriage return, space, hyphen.
constexpr std::uint64_t kAsciiGaps = (std::uint64_t{1} << 9) | (std::uint64_t{1} << 10) |
                                     (std::uint64_t{1} << 13) | (std::uint64_t{1} << 32) |
                                     (std::uint64_t{1} << 45);

// 1 for a blank, a dash or a line break of one byte, else 0; no branch, no table.
constexpr unsigned asciiGap(unsigned b)
{
    return static_cast<unsigned>((kAsciiGaps >> (b & 63)) & 1) & static_cast<unsigned>(b < 64);
}

// 1 for a byte that may lead a blank or a dash past ASCII: U+00A0, U+00AD, U+2010 to U+2060,
// U+2212, U+3000, U+FE63, U+FEFF, U+FF0D.
constexpr unsigned mayLeadGap(unsigned b)
{
    return static_cast<unsigned>(b == 0xC2) | static_cast<unsigned>(b == 0xE2) |
           static_cast<unsigned>(b == 0xE3) | static_cast<unsigned>(b == 0xEF);
}

// The bytes of a blank, a dash or a line break at the low end of `x` (CR LF as one), 0 for
// none; a character past ASCII is decoded, which few are.
inline unsigned gapBytes(std::uint64_t x)
{
    const auto b = static_cast<unsigned>(x & 0xFF);
    if (!mayLeadGap(b))
        return asciiGap(b) + static_cast<unsigned>(b == '\r' && ((x >> 8) & 0xFF) == '\n');
    unsigned char sequence[3];
    for (unsigned k = 0; k < 3; ++k)
        sequence[k] = static_cast<unsigned char>(x >> (8 * k));
    const std::size_t length = CharacterLength(static_cast<unsigned char>(b));
    if (length > 3)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((sequence[k] & 0xC0) != 0x80)
            return 0;
    }
    const char32_t c = CharacterValue(sequence, length);
    return IsBlank(c) || IsDash(c) ? static_cast<unsigned>(length) : 0;
}

// The second filter holds a 64-bit word for each hash of a word's first bytes and length, and
// in it a bit for the word alone and one for each two bytes that may follow it: one look-up
// answers both.
constexpr unsigned kFollowWordBits = 12;

struct FollowKeys
{
    bool decided = false;
    std::uint32_t word = 0; // the filter's word
    unsigned pair = 0;      // its bit of the word with the bytes after it
    unsigned alone = 0;     // its bit of the word alone
    std::size_t read = 0;   // the bytes after the word that decide it
};

// The keys of what follows a word, from the eight bytes at `bytes`: `h` is the word's hash.
inline FollowKeys afterKeys(FollowKeys keys, std::uint64_t h, const unsigned char *bytes)
{
    std::uint64_t after = 0;
    std::memcpy(&after, bytes, 8);
    if (std::endian::native == std::endian::big)
        after = __builtin_bswap64(after);
    // Past a blank after the word, the next character; after one of one byte, past a blank,
    // the next byte.
    const unsigned gap = gapBytes(after);
    const std::uint64_t rest = after >> (8 * gap);
    const auto a0 = static_cast<unsigned>(rest & 0xFF);
    const unsigned oneByte = static_cast<unsigned>(a0 < 0x80);
    const unsigned skip = gapBytes(rest >> 8) & (0u - oneByte); // no branch on a0: random
    const auto a1 = static_cast<unsigned>((rest >> (8 + 8 * skip)) & 0xFF);
    // Undecided: two blanks running, or a byte past ASCII that may lead one where one may
    // stand (the next bytes are not read).
    const unsigned odd = asciiGap(a0) | (mayLeadGap(a0) && gapBytes(rest) != 0) |
                         ((asciiGap(a1) | mayLeadGap(a1)) & oneByte);
    keys.decided = odd == 0;
    keys.read = gap + 1 + skip + 1;
    const std::uint64_t next = (a0 | (a1 << 8)) | 0x2121;
    keys.pair =
        static_cast<unsigned>(((h ^ (next * 0x165667B19E3779F9u)) * 0x9E3779B97F4A7C15u) >> 58);
    return keys;
}

// The hash of a word's first bytes, made alike in case, and its length: bytes[0, length),
// `available` bytes readable from bytes.
[[gnu::always_inline]] inline std::uint64_t wordHash(const unsigned char *bytes, std::size_t length,
                                                     std::size_t available)
{
    std::uint64_t first = 0;
    if (available >= 8)
        std::memcpy(&first, bytes, 8);
    else
        std::memcpy(&first, bytes, std::min({length, available, std::size_t{8}}));
    if (std::endian::native == std::endian::big)
        first = __builtin_bswap64(first);
    first = (first | kAlike) & (~std::uint64_t{0} >> (64 - 8 * std::min<std::size_t>(length, 8)));
    return (first ^ (first >> 29)) * 0x9E3779B97F4A7C15u + length * 0xC2B2AE3D27D4EB4Fu;
}

// The first filter's bit of a word's hash: some name's first word, in some case, may be it.
constexpr unsigned kFirstBits = 18;
inline std::uint64_t firstBit(std::uint64_t hash)
{
    return hash >> (64 - kFirstBits);
}

// The keys of the word bytes[0, length) of hash `h`, `available` bytes readable from bytes.
[[gnu::always_inline]] inline FollowKeys followKeys(const unsigned char *bytes, std::size_t length,
                                                    std::size_t available, std::uint64_t h)
{
    FollowKeys keys;
    keys.word = static_cast<std::uint32_t>(h >> (64 - kFollowWordBits));
    keys.alone = static_cast<unsigned>(h >> 20) & 63;
    if (length >= 64 || available < length + 8)
        return keys; // undecided
    return afterKeys(keys, h, bytes + length);
}

// The capital of a folded letter; the letter itself where it has none.
char32_t capital(char32_t c)
{
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x0430 && c <= 0x044F))
        return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F)
        return c - 0x50;
    if ((((c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
          (c >= 0x04D0 && c <= 0x04FF)) &&
         c % 2 == 1) ||
        (c >= 0x04C1 && c <= 0x04CE && c % 2 == 0))
        return c - 1;
    return c; // ASCII capitals the key makes small itself
}

// Whether two characters read the same in the filters: their UTF-8 bytes alike in case.
bool readsAlike(char32_t a, char32_t b)
{
    std::string one, other;
    AppendUtf8(one, a);
    AppendUtf8(other, b);
    if (one.size() != other.size())
        return false;
    for (std::size_t k = 0; k < one.size(); ++k) {
        if ((static_cast<unsigned char>(one[k]) | 0x21) !=
            (static_cast<unsigned char>(other[k]) | 0x21))
            return false;
    }
    return true;
}

class NameIndex
{
public:
    NameIndex()
    {
        buildFolding();
        std::vector<std::pair<std::u32string, std::int32_t>> names;
        std::u32string letters, folded;
        const auto add = [&](std::string_view original, std::int32_t record) {
            const std::string plain = FoldName(original);
            if (!FromUtf8(plain, folded) || folded.size() < 3 || !IsLetterOrDigit(folded.front()) ||
                DigitValue(folded.front()) >= 0)
                return;
            if (std::find(std::begin(kNoAdditive), std::end(kNoAdditive), plain) !=
                std::end(kNoAdditive))
                return;
            for (const auto word : kVitamin) {
                if (plain.starts_with(word))
                    return;
            }
            if (isCode(folded))
                return; // "E 1520", a German name of E490, is the number of E1520
            if (!FromUtf8(original, letters))
                return;
            admit(original, letters);
            names.emplace_back(trieForm(letters), record);
        };
        for (const AdditiveFacts &facts : AllFacts()) {
            const AdditiveRecord *record = findRecord(facts.code);
            if (!record)
                continue;
            const auto index = static_cast<std::int32_t>(record - CatalogueTable.data());
            for (std::size_t language = 0; language < kFactsLanguageCount; ++language) {
                const bool cyrillic =
                    language != static_cast<std::size_t>(FactsLanguage::English) &&
                    language != static_cast<std::size_t>(FactsLanguage::German);
                for (const std::string_view name : facts.names[language]) {
                    add(name, index);
                    // "сорбат калия" and "калия сорбат".
                    const auto space = name.find(' ');
                    if (cyrillic && space != std::string_view::npos &&
                        name.find_first_of(" -", space + 1) == std::string_view::npos &&
                        name.find('-') == std::string_view::npos) {
                        std::string swapped(name.substr(space + 1));
                        swapped += ' ';
                        swapped += name.substr(0, space);
                        add(swapped, index);
                    }
                }
            }
        }
        // Each name once; one that stands for two additives, for none.
        std::sort(names.begin(), names.end());
        std::size_t kept = 0;
        for (std::size_t k = 0; k < names.size();) {
            std::size_t next = k + 1;
            bool ambiguous = false;
            for (; next < names.size() && names[next].first == names[k].first; ++next)
                ambiguous = ambiguous || names[next].second != names[k].second;
            if (!ambiguous)
                names[kept++] = std::move(names[k]);
            k = next;
        }
        names.resize(kept);
        build(names);
    }

    // The folded letter of a code point; 0 for a blank, a dash or a line break (a name's
    // blank); the code point itself where folding changes nothing.
    char32_t fold(char32_t c) const { return c < kFoldedTable ? folding_[c] : isGap(c) ? 0 : c; }

    const Node &root() const { return nodes_.front(); }
    const Node *child(const Node &node, char32_t letter) const
    {
        const Edge *first = edges_.data() + node.firstEdge;
        const Edge *last = first + node.edgeCount;
        if (node.edgeCount <= 8) {
            // Most nodes have one or two edges: a look at each is quicker than a search.
            for (const Edge *edge = first; edge != last; ++edge) {
                if (edge->letter == letter)
                    return &nodes_[edge->child];
            }
            return nullptr;
        }
        const Edge *found = std::lower_bound(
            first, last, letter, [](const Edge &edge, char32_t c) { return edge.letter < c; });
        return found != last && found->letter == letter ? &nodes_[found->child] : nullptr;
    }
    const Node *rootChild(char32_t letter) const
    {
        if (letter >= kFoldedTable)
            return child(root(), letter);
        const std::uint32_t at = rootChildren_[letter];
        return at ? &nodes_[at] : nullptr;
    }
    std::size_t count() const { return count_; }
    bool first(std::uint64_t hash) const
    {
        const std::uint64_t bit = firstBit(hash);
        return (first_[bit / 64] >> (bit % 64)) & 1;
    }
    // Whether the second filter lets the word through.
    bool mayFollow(const FollowKeys &keys) const
    {
        const std::uint64_t word = follow_[keys.word];
        return ((word >> keys.pair) | (word >> keys.alone)) & 1;
    }

private:
    static bool isGap(char32_t c) { return IsBlank(c) || IsDash(c) || IsLineBreak(c); }

    void buildFolding()
    {
        for (char32_t c = 0; c < kFoldedTable; ++c) {
            std::string one;
            AppendUtf8(one, c);
            std::u32string folded;
            if (isGap(c) || !FromUtf8(FoldName(one), folded) || folded.size() != 1)
                folding_[c] = 0;
            else
                folding_[c] = folded.front();
        }
    }

    // The trie of the names, sorted: a node's children come in the order of their letters.
    void build(const std::vector<std::pair<std::u32string, std::int32_t>> &names)
    {
        // First each node with its first child and next sibling, then flattened into edges.
        struct Building
        {
            char32_t letter = 0;
            std::int32_t record = kNoRecord;
            std::uint32_t firstChild = 0; // 0: none (the root is no child)
            std::uint32_t lastChild = 0;
            std::uint32_t nextSibling = 0;
        };
        std::vector<Building> trie(1);
        std::vector<std::uint32_t> path = {0}; // the nodes of the name before
        const std::u32string *before = nullptr;
        for (const auto &[name, record] : names) {
            std::size_t shared = 0;
            if (before) {
                while (shared < name.size() && shared < before->size() &&
                       name[shared] == (*before)[shared])
                    ++shared;
            }
            path.resize(shared + 1);
            for (std::size_t k = shared; k < name.size(); ++k) {
                const auto node = static_cast<std::uint32_t>(trie.size());
                trie.push_back({name[k]});
                Building &parent = trie[path.back()];
                if (parent.lastChild)
                    trie[parent.lastChild].nextSibling = node;
                else
                    parent.firstChild = node;
                parent.lastChild = node;
                path.push_back(node);
            }
            trie[path.back()].record = record;
            ++count_;
            before = &name;
        }
        nodes_.resize(trie.size());
        for (std::size_t n = 0; n < trie.size(); ++n) {
            nodes_[n].firstEdge = static_cast<std::uint32_t>(edges_.size());
            nodes_[n].record = trie[n].record;
            for (std::uint32_t child = trie[n].firstChild; child; child = trie[child].nextSibling)
                edges_.push_back({trie[child].letter, child});
            nodes_[n].edgeCount = static_cast<std::uint32_t>(edges_.size()) - nodes_[n].firstEdge;
        }
        rootChildren_.fill(0);
        for (std::uint32_t child = trie[0].firstChild; child; child = trie[child].nextSibling) {
            if (trie[child].letter < kFoldedTable)
                rootChildren_[trie[child].letter] = child;
        }
    }

    // Whether a folded name is a code as labels write one: E, Cyrillic Е or INS, then three or
    // four digits and perhaps a letter.
    static bool isCode(std::u32string_view name)
    {
        if (name.starts_with(U"ins"))
            name.remove_prefix(3);
        else if (!name.empty() && (name.front() == U'e' || name.front() == 0x0435))
            name.remove_prefix(1);
        else
            return false;
        std::size_t digits = 0;
        while (digits < name.size() && name[digits] >= U'0' && name[digits] <= U'9')
            ++digits;
        return digits >= 3 && digits <= 4 &&
               (name.size() == digits ||
                (name.size() == digits + 1 && name.back() >= U'a' && name.back() <= U'z'));
    }

    // The record of a catalogue code as the facts write it ("330", "160a").
    static const AdditiveRecord *findRecord(std::string_view code)
    {
        unsigned number = 0;
        std::size_t k = 0;
        for (; k < code.size() && code[k] >= '0' && code[k] <= '9'; ++k)
            number = number * 10 + static_cast<unsigned>(code[k] - '0');
        if (k == 0 || code.size() - k > 1)
            return FindRecord(code);
        const AdditiveRecord *record = FindCode(number, k < code.size() ? code[k] : 0);
        return record && record->code == code ? record : FindRecord(code);
    }

    // A name as the trie holds it: folded, and each run of blanks, dashes and line breaks
    // between two letters or digits one kGap; one beside anything else is dropped.
    std::u32string trieForm(const std::u32string &letters) const
    {
        std::u32string form;
        bool gap = false;
        for (const char32_t c : letters) {
            const char32_t folded = fold(c);
            if (folded == 0) {
                gap = true;
                continue;
            }
            if (gap && !form.empty() && IsLetterOrDigit(form.back()) && IsLetterOrDigit(folded))
                form += kGap;
            gap = false;
            form += folded;
        }
        return form;
    }

    // Sets the filters' bits of `name`, as written, in every case labels write it: its
    // first word small, capitalised or in capitals, with е or with ё, and the letter after it
    // small or capital, with е or with ё.
    void admit(std::string_view name, const std::u32string &letters)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(name.data());
        std::size_t whole = 0;
        while (whole < name.size() && wordByte(bytes, whole))
            ++whole;
        if (whole == 0)
            return;
        std::size_t firstLetters = 0;
        for (std::size_t seen = 0; firstLetters < letters.size() && seen < whole; ++firstLetters)
            seen += Utf8Length(letters[firstLetters]);
        // The second filter reads the word's first bytes and four after it: so many characters.
        const std::size_t last = std::min(letters.size(), firstLetters + 4);
        std::u32string folded(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(last));
        unsigned yoPlaces = 0;     // the е among the word's first eight bytes
        bool capitalsAlike = true; // every capital reads as its small letter in the filters
        char32_t nextLetter = 0;
        for (std::size_t c = 0, bytesBefore = 0; c < last; ++c) {
            if (fold(folded[c]))
                folded[c] = fold(folded[c]);
            if (c < firstLetters) {
                yoPlaces += folded[c] == 0x0435 && bytesBefore < 8;
                bytesBefore += Utf8Length(folded[c]);
            } else if (!nextLetter && IsLetterOrDigit(folded[c])) {
                nextLetter = folded[c];
            }
            capitalsAlike = capitalsAlike && readsAlike(folded[c], capital(folded[c])) &&
                            (folded[c] != 0x0435 || readsAlike(0x0451, capital(0x0451)));
        }
        std::string form, spelled;
        for (const int capitals : {0, 1, 2}) {
            if (capitals > 0 && capitalsAlike)
                break; // the same as small
            // е or ё at each е of the word's first eight bytes, the bytes the filters read of it.
            for (unsigned yos = 0; yos < (1u << yoPlaces); ++yos) {
                form.clear();
                unsigned place = 0;
                for (std::size_t c = 0; c < firstLetters; ++c) {
                    char32_t letter = folded[c];
                    if (letter == 0x0435 && form.size() < 8 && (yos >> place++) & 1)
                        letter = 0x0451;
                    if (capitals == 2 || (capitals == 1 && c == 0))
                        letter = capital(letter);
                    AppendUtf8(form, letter);
                }
                if (form.size() != whole)
                    continue; // a capital of another length: no label writes it
                for (const bool nextCapital : {false, true}) {
                    if (nextCapital && (capitals == 2 || capitalsAlike))
                        continue; // the same as without
                    for (const bool nextYo : {false, true}) {
                        if (nextYo && nextLetter != 0x0435)
                            continue; // the same as without
                        spelled = form;
                        bool next = true;
                        for (std::size_t c = firstLetters; c < last; ++c) {
                            char32_t letter = folded[c];
                            const bool isNext = next && IsLetterOrDigit(letter);
                            if (letter == 0x0435 && isNext && nextYo)
                                letter = 0x0451;
                            if (capitals == 2 || (isNext && nextCapital))
                                letter = capital(letter);
                            next = next && !isNext;
                            AppendUtf8(spelled, letter);
                        }
                        // What the name holds after the word; the keys read eight bytes.
                        const std::size_t held = spelled.size() - whole;
                        spelled.append(8, '\0');
                        const auto *text = reinterpret_cast<const unsigned char *>(spelled.data());
                        const std::uint64_t hash = wordHash(text, whole, spelled.size());
                        first_[firstBit(hash) / 64] |= std::uint64_t{1} << (firstBit(hash) % 64);
                        FollowKeys keys = followKeys(text, whole, spelled.size(), hash);
                        keys.decided = keys.decided && keys.read <= held;
                        follow_[keys.word] |= std::uint64_t{1}
                                              << (keys.decided ? keys.pair : keys.alone);
                    }
                }
            }
        }
    }

    static bool wordByte(const unsigned char *bytes, std::size_t i);

    std::vector<std::uint64_t> first_ = std::vector<std::uint64_t>((1u << kFirstBits) / 64);
    std::vector<std::uint64_t> follow_ = std::vector<std::uint64_t>(1u << kFollowWordBits);
    std::array<char32_t, kFoldedTable> folding_;
    std::array<std::uint32_t, kFoldedTable> rootChildren_;
    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    std::size_t count_ = 0;
};

const NameIndex &index()
{
    static const NameIndex built;
    return built;
}

// Whether the byte at bytes[i] belongs to a word, as FindWordStarts counts: the punctuation
// and spaces led by C2 (U+0080..U+00BF) and E2 (U+2000..U+2FFF) do not.
bool inWord(const unsigned char *bytes, std::size_t i)
{
    const unsigned char b = bytes[i];
    if (b < 0x80)
        return (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
    if (b == 0xC2 || b == 0xE2)
        return false;
    if (i >= 1 && (bytes[i - 1] == 0xC2 || bytes[i - 1] == 0xE2))
        return false;
    return !(i >= 2 && bytes[i - 2] == 0xE2);
}

bool NameIndex::wordByte(const unsigned char *bytes, std::size_t i)
{
    return inWord(bytes, i);
}

// The bytes of a word, with the leads C2 and E2 of the 64 bytes at p.
struct BlockBits
{
    std::uint64_t word = 0; // ASCII letters and digits, and bytes 80 to FF
    std::uint64_t c2 = 0;
    std::uint64_t e2 = 0;
    std::uint64_t digit = 0;
};

BlockBits blockBits(const unsigned char *p)
{
    BlockBits bits;
#if defined(__SSE2__)
    for (unsigned k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        const __m128i letter =
            _mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i digit = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const auto mask = [](__m128i m) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
        };
        const unsigned shift = 16 * k;
        bits.word |= (mask(_mm_or_si128(isLetter, isDigit)) | mask(v)) << shift;
        bits.c2 |= mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2)))) << shift;
        bits.e2 |= mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2)))) << shift;
        bits.digit |= mask(isDigit) << shift;
    }
#else
    for (unsigned k = 0; k < 64; ++k) {
        const unsigned char b = p[k];
        const bool word =
            b >= 0x80 || (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z');
        bits.word |= std::uint64_t{word} << k;
        bits.c2 |= std::uint64_t{b == 0xC2} << k;
        bits.e2 |= std::uint64_t{b == 0xE2} << k;
        bits.digit |= std::uint64_t{b >= '0' && b <= '9'} << k;
    }
#endif
    return bits;
}

struct Decoded
{
    char32_t c;
    std::size_t length;
};

[[gnu::always_inline]] inline Decoded decodeAt(const unsigned char *bytes, std::size_t p)
{
    if (bytes[p] < 0x80)
        return {bytes[p], 1};
    const std::size_t length = CharacterLength(bytes[p]);
    return {CharacterValue(bytes + p, length), length};
}

} // namespace

void FindWordStarts(const unsigned char *bytes, std::size_t from, std::size_t to,
                    std::uint64_t *starts, std::uint64_t *words)
{
    // What the bytes before each block carry into it: whether the last belongs to a word, and
    // the continuation bytes of a C2 or E2 among the last two.
    bool wordBefore = from > 0 && inWord(bytes, from - 1);
    std::uint64_t carried = 0;
    if (from >= 1 && (bytes[from - 1] == 0xC2 || bytes[from - 1] == 0xE2))
        carried |= 1;
    if (from >= 1 && bytes[from - 1] == 0xE2)
        carried |= 2;
    if (from >= 2 && bytes[from - 2] == 0xE2)
        carried |= 1;
    for (std::size_t block = from; block < to; block += 64) {
        BlockBits bits;
        if (to - block >= 64) {
            bits = blockBits(bytes + block);
        } else {
            unsigned char padded[64] = {};
            std::memcpy(padded, bytes + block, to - block);
            bits = blockBits(padded);
        }
        const std::uint64_t punctuation =
            bits.c2 | bits.e2 | ((bits.c2 | bits.e2) << 1) | (bits.e2 << 2) | carried;
        const std::uint64_t word = bits.word & ~punctuation;
        // No name starts with a digit: words of numbers ("450", "2027") are no start.
        *starts++ = word & ~((word << 1) | std::uint64_t{wordBefore}) & ~bits.digit;
        if (words)
            *words++ = word;
        wordBefore = (word >> 63) != 0;
        carried = ((bits.c2 | bits.e2) >> 63) | ((bits.e2 >> 62) & 3);
    }
}

namespace {

// How often a walk may go both ways at a run of blanks: past that, only through the name's
// own blank.
constexpr int kMostForks = 4;

// The longest name that ends as a whole word, walking the trie from `node` with the text at
// bytes[p]; `before` is the last character matched, folded (kGap for the name's own blank), and
// `afterLetter` whether it stands right before p (not a run of blanks dropped between).
NameFound walk(const NameIndex &names, const Node *node, const unsigned char *bytes, std::size_t p,
               std::size_t stop, bool more, char32_t before, bool afterLetter, int forks)
{
    NameFound best;
    for (;;) {
        // A name ends at its last letter, never past blanks after it.
        if (node->record != kNoRecord && afterLetter) {
            // A name ends here when no letter or digit follows.
            if (p >= stop) {
                if (more)
                    return {NameFound::Verdict::NeedMore};
                best = {NameFound::Verdict::Name, p, &CatalogueTable[std::size_t(node->record)]};
                break;
            }
            if (!IsLetterOrDigit(decodeAt(bytes, p).c))
                best = {NameFound::Verdict::Name, p,
                        &CatalogueTable[static_cast<std::size_t>(node->record)]};
        }
        if (node->edgeCount == 0)
            break;
        if (p >= stop) {
            if (more)
                return {NameFound::Verdict::NeedMore};
            break;
        }
        const Decoded next = decodeAt(bytes, p);
        const char32_t folded = names.fold(next.c);
        if (folded != 0) {
            node = names.child(*node, folded);
            if (!node)
                break;
            before = folded;
            afterLetter = true;
            p += next.length;
            continue;
        }
        // A run of blanks, dashes and line breaks: at most kMostGap characters, one line end.
        std::size_t q = p;
        std::size_t count = 0;
        bool lineBreak = false;
        bool cut = false; // a hyphen, then a line end: a word cut at the line's end
        const bool hyphen = next.c == U'-' || next.c == U'\u00AD';
        for (; q < stop; ++count) {
            const Decoded c = decodeAt(bytes, q);
            if (names.fold(c.c) != 0)
                break;
            if (count == kMostGap)
                return best;
            if (IsLineBreak(c.c) && !(c.c == U'\n' && q > 0 && bytes[q - 1] == '\r')) {
                if (lineBreak)
                    return best;
                lineBreak = true;
                cut = hyphen && count == 1;
            }
            q += c.length;
        }
        if (q >= stop) {
            if (more)
                return {NameFound::Verdict::NeedMore};
            break;
        }
        // The name's own blank; or nothing, beside a character that is no letter or digit, or
        // where a word was cut.
        const Node *through = names.child(*node, kGap);
        const bool drop = cut || before == kGap || !IsLetterOrDigit(before) ||
                          !IsLetterOrDigit(names.fold(decodeAt(bytes, q).c));
        if (through && drop && forks < kMostForks) {
            const NameFound dropped =
                walk(names, node, bytes, q, stop, more, before, false, forks + 1);
            const NameFound kept =
                walk(names, through, bytes, q, stop, more, kGap, false, forks + 1);
            if (dropped.verdict == NameFound::Verdict::NeedMore ||
                kept.verdict == NameFound::Verdict::NeedMore)
                return {NameFound::Verdict::NeedMore};
            for (const NameFound &found : {dropped, kept}) {
                if (found.verdict == NameFound::Verdict::Name &&
                    (best.verdict != NameFound::Verdict::Name || found.end > best.end))
                    best = found;
            }
            return best;
        }
        if (through) {
            node = through;
            before = kGap;
        } else if (!drop) {
            break;
        }
        afterLetter = false;
        p = q;
    }
    return best;
}

} // namespace

NameFound FindNameAt(const unsigned char *bytes, std::size_t at, std::size_t stop, bool more)
{
    const NameIndex &names = index();
    const Decoded first = decodeAt(bytes, at);
    const char32_t folded = names.fold(first.c);
    const Node *node = folded ? names.rootChild(folded) : nullptr;
    if (!node)
        return {};
    return walk(names, node, bytes, at + first.length, stop, more, folded, true, 0);
}

bool NameBesideNumber(const unsigned char *bytes, std::size_t from, std::size_t to)
{
    if (to < from || to - from > 8)
        return false;
    for (std::size_t p = from; p < to;) {
        const Decoded c = decodeAt(bytes, p);
        if (!IsBlank(c.c) && !IsDash(c.c) && !IsLineBreak(c.c) && c.c != U'(' && c.c != U')' &&
            c.c != U'[' && c.c != U']' && c.c != U':' && c.c != U'/')
            return false;
        p += c.length;
    }
    return true;
}

std::size_t NameCount()
{
    return index().count();
}

const AdditiveRecord *FindNameInText(std::string_view name)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(name.data());
    if (name.empty())
        return nullptr;
    const NameFound found = FindNameAt(bytes, 0, name.size(), false);
    return found.verdict == NameFound::Verdict::Name && found.end == name.size() ? found.record
                                                                                 : nullptr;
}

} // namespace korvena::scan

namespace korvena::scan {
namespace {

MentionCode codeOf(const AdditiveRecord &record)
{
    MentionCode code;
    for (const char c : record.code) {
        if (c >= '0' && c <= '9')
            code.number = code.number * 10 + static_cast<unsigned>(c - '0');
        else
            code.letter = c;
    }
    return code;
}

// Whether the bytes of the text [from, to) are still at hand and join a name to a number.
bool beside(const unsigned char *bytes, std::uint64_t base, std::uint64_t from, std::uint64_t to)
{
    return from >= base && to >= from &&
           NameBesideNumber(bytes, static_cast<std::size_t>(from - base),
                            static_cast<std::size_t>(to - base));
}

} // namespace

std::size_t NameMentions::find(const unsigned char *bytes, std::uint64_t base, std::size_t from,
                               std::size_t stop, bool end, const Position &position)
{
    if (stopped_)
        return stop;
    if (done_ > base + from)
        from = static_cast<std::size_t>(std::min<std::uint64_t>(done_ - base, stop));
    if (from >= stop)
        return stop;
    starts_.resize((stop - from + 63) / 64);
    words_.resize(starts_.size());
    FindWordStarts(bytes, from, stop, starts_.data(), words_.data());
    const NameIndex &names = index();

    // Two filters go over the words that start here, each without a branch on its answers
    // (most words are let through or not at random), and keep the places and lengths of those
    // they let through, in text order, a few KiB of text at a time: the first looks at a word
    // alone, the second at those it lets through with what follows them. Those the second
    // lets through or does not decide are walked.
    constexpr std::size_t kChunkWords = 64;
    candidates_.resize(64 * kChunkWords);
    Candidate *const candidates = candidates_.data();
    for (std::size_t chunk = 0; chunk < starts_.size(); chunk += kChunkWords) {
        std::size_t n = 0;
        const std::size_t last = std::min(starts_.size(), chunk + kChunkWords);
        bool lastKept = true; // the last word seen
        for (std::size_t word = chunk; word < last; ++word) {
            const std::uint64_t next = word + 1 < words_.size() ? words_[word + 1] : 0;
            for (std::uint64_t bits = starts_[word]; bits; bits &= bits - 1) {
                const auto bit = static_cast<unsigned>(std::countr_zero(bits));
                auto length = static_cast<unsigned>(std::countr_one(words_[word] >> bit));
                length += (bit + length == 64) * static_cast<unsigned>(std::countr_one(next));
                const std::size_t at = from + 64 * word + bit;
                candidates[n] = {static_cast<std::uint32_t>(64 * word + bit), length};
                lastKept = names.first(wordHash(bytes + at, length, stop - at));
                n += static_cast<std::size_t>(lastKept);
            }
        }
        // The last word, if the bytes may still go on past it, is let through to wait for them:
        // not kept, it stands in the place after the last kept.
        if (!lastKept && !end && from + candidates[n].at + candidates[n].length >= stop)
            ++n;
        if (counting_) {
            for (std::size_t word = chunk; word < last; ++word)
                counts_.starts += static_cast<std::uint64_t>(std::popcount(starts_[word]));
            counts_.passed += n;
        }
        std::size_t kept = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const Candidate c = candidates[k];
            const std::size_t at = from + c.at;
            const FollowKeys keys = followKeys(bytes + at, c.length, stop - at,
                                               wordHash(bytes + at, c.length, stop - at));
            candidates[kept] = c;
            kept += static_cast<std::size_t>(names.mayFollow(keys) | !keys.decided);
        }
        n = kept;

        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t at = from + candidates[k].at;
            if (base + at < done_)
                continue; // inside a name found already
            counts_.walked += counting_;
            const NameFound found = FindNameAt(bytes, at, stop, !end);
            if (found.verdict == NameFound::Verdict::NeedMore) {
                done_ = base + at;
                return at;
            }
            if (found.verdict != NameFound::Verdict::Name)
                continue;
            Pending name{base + at, base + found.end, found.record, position(at), {}};
            for (std::size_t p = at; p < found.end;) {
                const std::size_t length = CharacterLength(bytes[p]);
                name.text += CharacterValue(bytes + p, length);
                p += length;
            }
            pending_.push_back(std::move(name));
            done_ = base + found.end;
        }
    }
    done_ = std::max<std::uint64_t>(done_, base + stop);
    return stop;
}

void NameMentions::handOn(const Pending &name, const MentionScanner::Handler &handler)
{
    handler(Mention{codeOf(*name.record), name.record, name.position.line,
                    name.position.index - name.position.lineStart + 1, name.text,
                    name.position.lineBytes + 1, MentionKind::Name});
}

void NameMentions::flush(const unsigned char *bytes, std::uint64_t base, std::uint64_t limit,
                         bool all, const MentionScanner::Handler &handler)
{
    while (!pending_.empty()) {
        const Pending &name = pending_.front();
        // A number beside the name may stand up to 8 bytes after it: not yet known before then.
        if (!all && (name.start >= limit || name.end + 8 > limit))
            return;
        if (!(name.record == numberRecord_ && beside(bytes, base, numberEnd_, name.start)))
            handOn(name, handler);
        pending_.pop_front();
    }
}

void NameMentions::number(const unsigned char *bytes, std::uint64_t base, std::uint64_t prefix,
                          std::uint64_t after, const AdditiveRecord *record,
                          const MentionScanner::Handler &handler)
{
    while (!pending_.empty() && pending_.front().start <= prefix) {
        const Pending &name = pending_.front();
        const bool last = pending_.size() == 1 || pending_[1].start > prefix;
        const bool sameAsBefore =
            name.record == numberRecord_ && beside(bytes, base, numberEnd_, name.start);
        const bool sameAsThis =
            last && name.record == record && beside(bytes, base, name.end, prefix);
        // A name that holds its own number ("Patentblau E 131", "E407 stabilizer") is that
        // number's mention too.
        const bool holdsThis = name.record == record && name.end >= after;
        if (!sameAsBefore && !sameAsThis && !holdsThis)
            handOn(name, handler);
        pending_.pop_front();
    }
    numberEnd_ = after;
    numberRecord_ = record;
}

} // namespace korvena::scan
