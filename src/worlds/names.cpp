// Names for a system: a star's name built from syllables, planets named
// after their star with lower-case letters from b in list order as
// exoplanets are, and moons after their planet with Roman numerals.
#include "worlds/names.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "worlds/stream.h"

namespace orrery::worlds {

namespace {

constexpr const char* ONSETS[] = {"b", "c", "d", "f", "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "r",
                                  "s", "t", "v", "z", "th", "sh", "ch", "br", "dr", "kr", "tr", "st", "gl"};
constexpr const char* VOWELS[] = {"a", "e", "i", "o", "u", "ae", "ai", "ei", "ia", "io", "ou"};
constexpr const char* CODAS[] = {"n", "r", "s", "l", "th", "x", "m"};

// Words a name never holds, anywhere in it, in lower case.
constexpr std::string_view BLOCKED[] = {
    "anal", "anus", "arse", "ass",  "bitch", "butt", "cock", "coon", "crap",   "cum",  "cunt",  "dick",
    "dyke", "fag",  "fuck", "fuk",  "gook",  "jap",  "kike", "kkk",  "nazi",   "nig",  "penis", "piss",
    "porn", "rape", "sex",  "shit", "slut",  "spic", "tit",  "twat", "vagina", "wank", "whore",
};

// Where the blocked words starting with each letter begin in BLOCKED, which
// is in alphabetical order; FIRST_WITH[c + 1] is where they end.
constexpr std::array<std::size_t, 27> first_with() {
    std::array<std::size_t, 27> at{};
    std::size_t w = 0;
    for (std::size_t c = 0; c < 26; ++c) {
        at[c] = w;
        while (w < std::size(BLOCKED) && static_cast<std::size_t>(BLOCKED[w][0] - 'a') == c) ++w;
    }
    at[26] = w;
    return at;
}
constexpr std::array<std::size_t, 27> FIRST_WITH = first_with();
static_assert(FIRST_WITH[26] == std::size(BLOCKED), "BLOCKED is in alphabetical order, lower case");

template <std::size_t N>
const char* pick(Stream& stream, const char* const (&list)[N]) {
    return list[stream.below(N)];
}

}  // namespace

bool holds_blocked_word(std::string_view text) {
    char lower[64];
    const std::size_t n = text.size();
    if (n > sizeof lower) {
        // Longer than any name made here: the plain way.
        std::string copy(text);
        for (char& c : copy)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        for (std::string_view word : BLOCKED)
            if (copy.find(word) != std::string::npos) return true;
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (lower[i] < 'a' || lower[i] > 'z') continue;
        const std::size_t c = static_cast<std::size_t>(lower[i] - 'a');
        for (std::size_t w = FIRST_WITH[c]; w < FIRST_WITH[c + 1]; ++w) {
            const std::string_view word = BLOCKED[w];
            if (word.size() <= n - i && std::string_view(lower + i, word.size()) == word) return true;
        }
    }
    return false;
}

std::string star_name(std::uint32_t seed) {
    Stream stream(seed, 0, Purpose::names);
    std::string name;
    do {
        name.clear();
        const std::uint64_t syllables = 2 + stream.below(2);
        for (std::uint64_t s = 0; s < syllables; ++s) {
            // The first syllable may open on its vowel, as "Avelo" does.
            if (s > 0 || !stream.chance(0.25)) name += pick(stream, ONSETS);
            name += pick(stream, VOWELS);
        }
        if (stream.chance(0.5)) name += pick(stream, CODAS);
    } while (holds_blocked_word(name));
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string planet_letter(std::size_t number) {
    if (number >= 1 && number <= 25) return std::string(1, static_cast<char>('a' + number));
    // Twenty-five letters, b to z; past z, two letters, bb to zz, and so on.
    std::string letters;
    std::size_t n = number - 1;
    for (;;) {
        letters.insert(letters.begin(), static_cast<char>('b' + n % 25));
        if (n < 25) break;
        n = n / 25 - 1;
    }
    return letters;
}

std::string roman_numeral(std::size_t n) {
    // The numerals a moon takes, written out; the rule below for the rest.
    static constexpr const char* SMALL[] = {"",     "I",  "II", "III", "IV",  "V",    "VI",  "VII",
                                            "VIII", "IX", "X",  "XI",  "XII", "XIII", "XIV", "XV"};
    if (n < 16) return SMALL[n];
    static constexpr std::size_t VALUES[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static constexpr const char* SYMBOLS[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
    std::string out;
    for (std::size_t i = 0; i < 13; ++i)
        while (n >= VALUES[i]) {
            out += SYMBOLS[i];
            n -= VALUES[i];
        }
    return out;
}

}  // namespace orrery::worlds
