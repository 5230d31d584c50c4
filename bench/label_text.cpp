// SPDX-License-Identifier: MIT
// Writes label-like text for the scan benchmark: Russian and English ingredient lists in UTF-8,
// about one additive mention every hundred bytes, written every way labels write them (Е330,
// E-110, е 124, E150c, INS 211, E160a(ii)), among what else labels print with digits: weights,
// percentages, dates, barcodes, standards and near misses that are no mention (E0330, E330mg,
// E33, E12345, XE330). Lines end in LF or CR LF; now and then a line runs for megabytes, as a
// text extracted from a PDF does. The same seed always gives the same bytes.
// With --no-names, the words that name an additive ("лимонная кислота", "citric acid") are left
// out: a text whose additives are all written by number.
// Usage: korvena_label_text [--no-names] MIB > FILE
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
// "Е" and a no-break space or an en dash: in Windows-1251 the two bytes are valid UTF-8 too.
constexpr std::string_view prefixes[] = {"E",       "E",       "E",       "Е",      "Е",  "е",
                                         "e",       "INS ",    "E-",      "Е-",     "E ", "е ",
                                         "E\u2011", "E\u00a0", "Е\u00a0", "Е\u2013"};
constexpr int codes[] = {100, 102, 104, 110, 120, 122, 124, 129, 131, 133,  150, 160,
                         171, 200, 202, 211, 220, 250, 251, 270, 282, 300,  322, 330,
                         331, 338, 385, 407, 412, 415, 440, 450, 466, 471,  476, 500,
                         503, 551, 621, 627, 631, 635, 900, 951, 954, 1105, 1521};
constexpr std::string_view suffixes[] = {"", "", "", "", "", "", "a", "c", "d", "a(ii)", "(i)"};
// The other numbers of a label, and near misses of a mention that name nothing.
constexpr std::string_view russianNumbers[] = {"масса нетто 450 г",
                                               "жирность 3,2%",
                                               "годен до 12.05.2027",
                                               "ГОСТ 31361-2008",
                                               "ТУ 9112-003-12345678-2015",
                                               "штрихкод 4607001234567",
                                               "белки 7,5 г, жиры 12 г",
                                               "442 ккал / 1850 кДж",
                                               "партия E12345",
                                               "артикул XE330",
                                               "код E0330",
                                               "витамин С 60 мг (E33)",
                                               "E330mg",
                                               "хранить 6 месяцев",
                                               "изготовлено 01.10.2026 в 14:35"};
constexpr std::string_view englishNumbers[] = {"net wt. 250 g",
                                               "fat 12.5%",
                                               "best before 2027-05-12",
                                               "EAN 5012345678900",
                                               "batch E12345",
                                               "item XE330",
                                               "ref E0330",
                                               "E330mg",
                                               "energy 1850 kJ / 442 kcal",
                                               "serving 30 g (2 biscuits)",
                                               "lot 2026/10/01 14:35",
                                               "code E33"};

} // namespace

int main(int argc, char **argv)
{
    const bool noNames = argc == 3 && std::string_view(argv[1]) == "--no-names";
    if (argc != 2 && !noNames) {
        std::fputs("usage: korvena_label_text [--no-names] MIB\n", stderr);
        return 2;
    }
    const std::size_t wanted = std::strtoull(argv[argc - 1], nullptr, 10) << 20;
    Random random;
    std::string line;
    std::size_t written = 0;
    while (written < wanted) {
        const bool russian = random.next() % 2 == 0;
        line = russian ? "Состав: " : "Ingredients: ";
        // About one line in 100000 is a long one of 1.5 to 6 MiB.
        const bool longLine = random.next() % 100000 == 0;
        const int items = longLine ? (1 + static_cast<int>(random.next() % 4)) * 60000
                                   : 4 + static_cast<int>(random.next() % 9);
        for (int item = 0; item < items; ++item) {
            if (item)
                line += ", ";
            std::string_view word = russian ? random.pick(russianWords) : random.pick(englishWords);
            if (noNames && word == "лимонная кислота")
                word = "яблочный сок";
            else if (noNames && word == "citric acid")
                word = "apple juice";
            line += word;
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
            if (random.next() % 4 == 0) {
                line += ", ";
                line += russian ? random.pick(russianNumbers) : random.pick(englishNumbers);
            }
        }
        // Some English lines hold no byte beyond ASCII but those of their mentions.
        line += russian ? ". Хранить при температуре не выше 25 °C."
                : random.next() % 4 == 0 ? ". Store in a dry place."
                                         : ". Store below 25 °C. May contain nuts.";
        line += random.next() % 3 == 0 ? "\r\n" : "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        written += line.size();
    }
    return 0;
}
