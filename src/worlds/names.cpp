// Names for a system: a star's name built from syllables, planets named
// after their star with lower-case letters from b in list order as
// exoplanets are, and moons after their planet with Roman numerals.
#include "worlds/names.h"

#include <cstddef>

#include "worlds/stream.h"

namespace orrery::worlds {

namespace {

constexpr const char* ONSETS[] = {"b", "c", "d", "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "r",
                                  "s", "t", "v", "z",  "th", "sh", "ch", "br", "dr", "kr", "tr", "st", "gl"};
constexpr const char* VOWELS[] = {"a", "e", "i", "o", "u", "ae", "ai", "ei", "ia", "io", "ou"};
constexpr const char* CODAS[] = {"n", "r", "s", "l", "th", "x", "m"};

// Words a name never holds, anywhere in it, in lower case.
constexpr std::string_view BLOCKED[] = {
    "anal", "anus", "arse", "ass",  "bitch", "butt", "cock", "coon", "crap", "cum",  "cunt", "dick",
    "dyke", "fag",  "fuck", "fuk",  "gook",  "jap",  "kike", "kkk",  "nazi", "nig",  "penis", "piss",
    "porn", "rape", "sex",  "shit", "slut",  "spic", "tit",  "twat", "vagina", "wank", "whore",
};

template <std::size_t N>
const char* pick(Stream& stream, const char* const (&list)[N]) {
    return list[stream.below(N)];
}

}  // namespace

bool holds_blocked_word(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (std::string_view word : BLOCKED)
        if (lower.find(word) != std::string::npos) return true;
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
