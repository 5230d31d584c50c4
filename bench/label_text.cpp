// SPDX-License-Identifier: MIT
// Writes label-like text for the scan benchmark: Russian and English ingredient lists in UTF-8,
// about one additive mention every hundred bytes, written every way labels write them (Е330,
// E-110, е 124, E150c, INS 211, E160a(ii)). The same seed always gives the same bytes.
// Usage: korvena_label_text MIB > FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A small deterministic generator: the text must not depend on the library's random engines.
class Random
{
public:
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<std::uint32_t>(m_state >> 11);
    }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[next() % N];
    }

private:
    std::uint64_t m_state = 0x9e3779b97f4a7c15u;
};

constexpr std::string_view russianWords[] = {"сахар",
                                             "вода питьевая",
                                             "мука пшеничная высшего сорта",
                                             "соль",
                                             "масло подсолнечное",
                                             "регулятор кислотности",
                                             "консервант",
                                             "краситель",
                                             "эмульгатор",
                                             "загуститель",
                                             "ароматизатор идентичный натуральному",
                                             "лимонная кислота",
                                             "крахмал кукурузный",
                                             "сухое молоко",
                                             "яичный порошок",
                                             "какао-порошок",
                                             "дрожжи",
                                             "глюкозный сироп",
                                             "стабилизатор",
                                             "антиокислитель",
                                             "усилитель вкуса и аромата",
                                             "разрыхлитель"};
constexpr std::string_view englishWords[] = {"sugar",
                                             "water",
                                             "wheat flour",
                                             "salt",
                                             "sunflower oil",
                                             "acidity regulator",
                                             "preservative",
                                             "colour",
                                             "emulsifier",
                                             "thickener",
                                             "natural flavouring",
                                             "citric acid",
                                             "corn starch",
                                             "skimmed milk powder",
                                             "egg powder",
                                             "cocoa powder",
                                             "yeast",
                                             "glucose syrup",
                                             "stabiliser",
                                             "antioxidant",
                                             "flavour enhancer",
                                             "raising agent"};
// How labels write the prefix and the separator, in UTF-8.
constexpr std::string_view prefixes[] = {"E",    "E",  "E",  "Е",  "Е",  "е",       "e",
                                         "INS ", "E-", "Е-", "E ", "е ", "E\u2011", "E\u00a0"};
constexpr int codes[] = {100, 102, 104, 110, 120, 122, 124,  129,  131,  133,  150, 160, 171,
                         200, 202, 211, 220, 250, 251, 270,  282,  300,  322,  330, 331, 338,
                         385, 407, 412, 415, 440, 450, 466,  471,  476,  500,  503, 551, 621,
                         627, 631, 635, 900, 951, 954, 1422, 1442, 1520, 1521, 1105};
constexpr std::string_view suffixes[] = {"", "", "", "", "", "", "a", "c", "d", "a(ii)", "(i)"};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: korvena_label_text MIB\n", stderr);
        return 2;
    }
    const std::size_t wanted = std::strtoull(argv[1], nullptr, 10) << 20;
    Random random;
    std::string line;
    std::size_t written = 0;
    while (written < wanted) {
        const bool russian = random.next() % 2 == 0;
        line = russian ? "Состав: " : "Ingredients: ";
        const int items = 4 + static_cast<int>(random.next() % 9);
        for (int item = 0; item < items; ++item) {
            if (item)
                line += ", ";
            line += russian ? random.pick(russianWords) : random.pick(englishWords);
            // About every third ingredient names an additive: one mention in a hundred bytes.
            if (random.next() % 3 == 0) {
                line += " (";
                line += random.pick(prefixes);
                const int code = random.pick(codes);
                line += std::to_string(code);
                if (code < 1000)
                    line += random.pick(suffixes);
                line += ")";
            }
        }
        line += russian ? ". Хранить при температуре не выше 25 °C.\n"
                        : ". Store below 25 °C. May contain nuts.\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        written += line.size();
    }
    return 0;
}
