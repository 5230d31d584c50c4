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
#include <map>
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
constexpr std::int32_t kAmbiguous = -2;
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
// The filter before the trie: a bit for each hash of a name's first bytes, in every case.
// 32 KiB: it stays in the processor's nearest cache.
constexpr unsigned kFilterBits = 18;

// The key of a word's first `length` bytes (kFilterBytes at most), its length beside them, with
// ASCII capitals made small; `available` bytes may be read from `bytes`.
std::uint64_t filterKey(const unsigned char *bytes, std::size_t length, std::size_t available)
{
    std::uint64_t value = 0;
    if (available >= 8)
        std::memcpy(&value, bytes, 8); // one load
    else
        std::memcpy(&value, bytes, length);
    if (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    value &= ~std::uint64_t{0} >> (64 - 8 * length); // length is 1 to 8: no branch on it
    // A to Z, in eight bytes at once: no bytes past ASCII.
    constexpr std::uint64_t high = 0x8080808080808080u;
    const std::uint64_t seven = value & ~high;
    const std::uint64_t fromA = seven + 0x3F3F3F3F3F3F3F3Fu; // 0x80 - 'A'
    const std::uint64_t pastZ = seven + 0x2525252525252525u; // 0x80 - 'Z' - 1
    const std::uint64_t capitals = fromA & ~pastZ & ~value & high;
    value |= capitals >> 2;
    const std::uint64_t key =
        (value ^ (value >> 29)) * 0x9E3779B97F4A7C15u + length * 0xC2B2AE3D27D4EB4Fu;
    return key >> (64 - kFilterBits);
}

// The most bytes of a first word the second filter reads: longer words are walked.
constexpr std::size_t kWordBytes = 24;

// The key of a whole word of `length` bytes (kWordBytes at most), ASCII capitals made small;
// `available` bytes may be read from `bytes`. afterKey() adds the letter after the word.
std::uint64_t wordKey(const unsigned char *bytes, std::size_t length, std::size_t available)
{
    std::uint64_t parts[3] = {};
    if (available >= kWordBytes)
        std::memcpy(parts, bytes, kWordBytes);
    else
        std::memcpy(parts, bytes, length);
    std::uint64_t key = length * 0xC2B2AE3D27D4EB4Fu;
    for (std::size_t k = 0; k < 3; ++k) {
        std::uint64_t value = parts[k];
        if (std::endian::native == std::endian::big)
            value = __builtin_bswap64(value);
        const std::size_t in = length > 8 * k ? std::min<std::size_t>(length - 8 * k, 8) : 0;
        value &= in ? ~std::uint64_t{0} >> (64 - 8 * in) : 0;
        constexpr std::uint64_t high = 0x8080808080808080u;
        const std::uint64_t seven = value & ~high;
        const std::uint64_t capitals =
            (seven + 0x3F3F3F3F3F3F3F3Fu) & ~(seven + 0x2525252525252525u) & ~value & high;
        value |= capitals >> 2;
        key = (key ^ value ^ (value >> 31)) * 0x9E3779B97F4A7C15u;
    }
    return key;
}

// The bit of a word's key and the folded letter after it (0: none).
std::uint64_t afterKey(std::uint64_t word, char32_t after)
{
    return ((word ^ (after * 0x165667B19E3779F9u)) * 0xC2B2AE3D27D4EB4Fu) >> (64 - kFilterBits);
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

class NameIndex
{
public:
    NameIndex()
    {
        buildFolding();
        std::map<std::string, std::int32_t> names;
        const auto add = [&](std::string_view original, std::int32_t record) {
            std::string folded = FoldName(original);
            if (std::u32string letters; !FromUtf8(folded, letters) || letters.size() < 3 ||
                                        !IsLetterOrDigit(letters.front()) ||
                                        DigitValue(letters.front()) >= 0)
                return;
            for (const auto word : kNoAdditive) {
                if (folded == word)
                    return;
            }
            for (const auto word : kVitamin) {
                if (folded.starts_with(word))
                    return;
            }
            admit(original);
            auto [at, added] = names.emplace(std::move(folded), record);
            if (!added && at->second != record)
                at->second = kAmbiguous;
        };
        for (const AdditiveFacts &facts : AllFacts()) {
            const AdditiveRecord *record = FindRecord(facts.code);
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
    bool mayStart(std::uint64_t hash) const { return (filter_[hash / 64] >> (hash % 64)) & 1; }
    bool mayGoOn(std::uint64_t hash) const { return (words_[hash / 64] >> (hash % 64)) & 1; }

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

    void build(const std::map<std::string, std::int32_t> &names)
    {
        // A trie of maps first, then flattened into sorted edges.
        struct Building
        {
            std::map<char32_t, std::size_t> children;
            std::int32_t record = kNoRecord;
        };
        std::vector<Building> trie(1);
        for (const auto &[name, record] : names) {
            if (record == kAmbiguous)
                continue;
            std::u32string letters;
            FromUtf8(name, letters);
            std::size_t node = 0;
            for (const char32_t letter : letters) {
                auto [at, added] = trie[node].children.emplace(letter, trie.size());
                if (added)
                    trie.emplace_back();
                node = at->second;
            }
            trie[node].record = record;
            ++count_;
        }
        nodes_.resize(trie.size());
        for (std::size_t n = 0; n < trie.size(); ++n) {
            nodes_[n].firstEdge = static_cast<std::uint32_t>(edges_.size());
            nodes_[n].edgeCount = static_cast<std::uint32_t>(trie[n].children.size());
            nodes_[n].record = trie[n].record;
            for (const auto &[letter, child] : trie[n].children)
                edges_.push_back({letter, static_cast<std::uint32_t>(child)});
        }
        rootChildren_.fill(0);
        for (const auto &[letter, child] : trie[0].children) {
            if (letter < kFoldedTable)
                rootChildren_[letter] = static_cast<std::uint32_t>(child);
        }
    }

    // Sets the filters' bits of `name`, as written, in every case: of its first bytes, and of
    // its first word whole with the letter after it.
    void admit(std::string_view name)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(name.data());
        std::size_t whole = 0;
        while (whole < name.size() && wordByte(bytes, whole))
            ++whole;
        std::u32string letters;
        if (whole == 0 || !FromUtf8(name, letters))
            return;
        // What follows the first word: the name's next letter past its blank, or its end.
        char32_t after = 0;
        std::size_t bytesSeen = 0, k = 0;
        for (; k < letters.size() && bytesSeen < whole; ++k)
            bytesSeen += Utf8Length(letters[k]);
        for (; k < letters.size() && !after; ++k)
            after = fold(letters[k]);
        const std::size_t length = std::min(whole, kFilterBytes);
        // As labels write a word: small, capitalised, in capitals; with е or with ё.
        for (const int capitals : {0, 1, 2}) {
            for (const bool yo : {false, true}) {
                std::string form;
                for (const char32_t c : letters) {
                    if (form.size() >= whole)
                        break;
                    char32_t letter = fold(c) ? fold(c) : c;
                    if (yo && letter == 0x0435)
                        letter = 0x0451;
                    if (capitals == 2 || (capitals == 1 && form.empty()))
                        letter = capital(letter);
                    AppendUtf8(form, letter);
                }
                if (form.size() != whole)
                    continue; // a capital of another length: no label writes it
                const auto *spelled = reinterpret_cast<const unsigned char *>(form.data());
                set(filter_, filterKey(spelled, length, 0));
                if (whole <= kWordBytes)
                    set(words_, afterKey(wordKey(spelled, whole, 0), after));
            }
        }
    }

    static void set(std::vector<std::uint64_t> &bits, std::uint64_t hash)
    {
        bits[hash / 64] |= std::uint64_t{1} << (hash % 64);
    }

    static bool wordByte(const unsigned char *bytes, std::size_t i);

    std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>((1u << kFilterBits) / 64);
    std::vector<std::uint64_t> words_ = std::vector<std::uint64_t>((1u << kFilterBits) / 64);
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

bool MayStartName(const unsigned char *bytes, std::size_t at, std::size_t length, std::size_t stop)
{
    return index().mayStart(filterKey(bytes + at, std::min(length, kFilterBytes), stop - at));
}

NameFound FindNameAt(const unsigned char *bytes, std::size_t at, std::size_t stop, bool more)
{
    const NameIndex &names = index();
    const Decoded first = decodeAt(bytes, at);
    const Node *node = names.rootChild(names.fold(first.c));
    if (!node)
        return {};
    NameFound best;
    std::size_t p = at + first.length;
    std::size_t gap = 0;
    bool lineBreak = false;
    for (;;) {
        if (node->record != kNoRecord && gap == 0) {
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
        if (folded == 0) {
            // A blank, a dash or a line break: the name's own blank, if not too long.
            if (IsLineBreak(next.c) && !(next.c == U'\n' && bytes[p - 1] == '\r')) {
                if (lineBreak)
                    break;
                lineBreak = true;
            }
            if (++gap > kMostGap)
                break;
            p += next.length;
            continue;
        }
        node = names.child(*node, folded);
        if (!node)
            break;
        gap = 0;
        lineBreak = false;
        p += next.length;
    }
    return best;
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

// Whether some name starts with the whole word bytes[at, at + length) and goes on as the text
// does after it: with the letter past its blank, or not at all.
bool mayGoOn(const NameIndex &names, const unsigned char *bytes, std::size_t at, std::size_t length,
             std::size_t stop, bool end)
{
    std::size_t q = at + length;
    // A word cut by a hyphen at a line's end goes on past it: walked.
    std::size_t r = q;
    if (bytes[r] == '-')
        ++r;
    else if (bytes[r] == 0xC2 && r + 1 < stop && bytes[r + 1] == 0xAD)
        r += 2;
    if (r > q && r < stop && (bytes[r] == '\n' || bytes[r] == '\r'))
        return true;
    char32_t after = 0;
    for (std::size_t gaps = 0; q < stop && gaps <= kMostGap && !after; ++gaps) {
        const Decoded c = decodeAt(bytes, q);
        after = names.fold(c.c);
        q += c.length;
    }
    if (!after && q >= stop && !end)
        return true; // what follows is still to come
    const std::uint64_t word = wordKey(bytes + at, length, stop - at);
    return names.mayGoOn(afterKey(word, after)) || names.mayGoOn(afterKey(word, 0));
}

} // namespace

std::size_t NameMentions::find(const unsigned char *bytes, std::uint64_t base, std::size_t from,
                               std::size_t stop, bool end, const Position &position)
{
    if (done_ > base + from)
        from = static_cast<std::size_t>(std::min<std::uint64_t>(done_ - base, stop));
    if (from >= stop)
        return stop;
    starts_.resize((stop - from + 63) / 64);
    words_.resize(starts_.size());
    FindWordStarts(bytes, from, stop, starts_.data(), words_.data());
    const NameIndex &names = index();
    for (std::size_t word = 0; word < starts_.size(); ++word) {
        // The filter first, for every word of the 64 bytes, without a branch on its answers:
        // most words are let through or not at random.
        const std::uint64_t next = word + 1 < words_.size() ? words_[word + 1] : 0;
        std::uint64_t passing = 0;
        for (std::uint64_t bits = starts_[word]; bits; bits &= bits - 1) {
            const auto bit = static_cast<unsigned>(std::countr_zero(bits));
            const std::size_t at = from + 64 * word + bit;
            // The word's length, as far as the filter reads it; a word the bytes may still go
            // on past is walked, to wait for them.
            auto wordLength = static_cast<std::size_t>(std::countr_one(words_[word] >> bit));
            wordLength +=
                (bit + wordLength == 64) * static_cast<std::size_t>(std::countr_one(next));
            const bool known = wordLength >= kFilterBytes || at + wordLength < stop || end;
            const bool may = names.mayStart(
                filterKey(bytes + at, std::min(wordLength, kFilterBytes), stop - at));
            passing |= std::uint64_t{!known || may} << bit;
            // The whole word's length, for the second filter.
            lengths_[bit] = static_cast<std::uint8_t>(std::min<std::size_t>(wordLength, 255));
        }
        if (counting_) {
            counts_.starts += static_cast<std::uint64_t>(std::popcount(starts_[word]));
            counts_.passed += static_cast<std::uint64_t>(std::popcount(passing));
        }
        for (std::uint64_t bits = passing; bits; bits &= bits - 1) {
            const std::size_t at =
                from + 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
            if (base + at < done_)
                continue; // inside a name found already
            const std::size_t wordLength = lengths_[at - from - 64 * word];
            if (wordLength <= kWordBytes && at + wordLength < stop &&
                !mayGoOn(names, bytes, at, wordLength, stop, end))
                continue;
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
    while (!pending_.empty() && pending_.front().start < prefix) {
        const Pending &name = pending_.front();
        const bool last = pending_.size() == 1 || pending_[1].start >= prefix;
        const bool sameAsBefore =
            name.record == numberRecord_ && beside(bytes, base, numberEnd_, name.start);
        const bool sameAsThis =
            last && name.record == record && beside(bytes, base, name.end, prefix);
        if (!sameAsBefore && !sameAsThis)
            handOn(name, handler);
        pending_.pop_front();
    }
    numberEnd_ = after;
    numberRecord_ = record;
}

} // namespace korvena::scan
