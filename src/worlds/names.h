// Names: the star's, made of syllables, and its planets' and moons' after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orrery::worlds {

// The star's name for seed, from the stream (seed, 0, names): two or three
// syllables, each a consonant onset and a vowel, perhaps a closing
// consonant, capitalised; drawn again while it holds a blocked word.
std::string star_name(std::uint32_t seed);

// Whether text, in any case, holds one of the words never to produce.
bool holds_blocked_word(std::string_view text);

// The letter of the planet numbered `number` from 1 in list order: "b" for
// the first, ... "z" for the 25th, then "bb", "bc", ...
std::string planet_letter(std::size_t number);

// n (1 or more) in Roman numerals: "I", "IV", "XII".
std::string roman_numeral(std::size_t n);

}  // namespace orrery::worlds
