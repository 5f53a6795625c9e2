// What a class works from, in pieces the pages share: the pupil's sheet and
// the teacher's answers (a worksheet, a class set), the glossary's entries a
// sheet needs, and how a page names a system (a seed, or the Solar System).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/xml.h"

namespace orrery {

// The glossary's entries of the terms named, in the glossary's order: a
// <dl class="glossary">.
std::string glossary_html(const std::vector<std::string_view>& terms);

// "seed 42", or "the Solar System" for solar_system().
std::string system_name(const System& system);
// The same at the head of a sentence: "Seed 42", "The Solar System".
std::string system_title(const System& system);
// Whether the system is solar_system()'s, value for value.
bool is_solar_system(const System& system);
// A planet as the pages' tables name it: its number in the report ("3"), or
// its name in the Solar System ("Earth").
std::string planet_label(const System& system, std::size_t index);
// Where the Solar System's values come from, said under its table.
inline constexpr char SOLAR_SYSTEM_SOURCE[] =
    "The Solar System's planets, with the values of NASA's Planetary Fact Sheet (the ocean's share of the "
    "Earth's surface: NOAA).";
// How orrery-lab names it: "--seed 42", or "--solar-system".
std::string lab_system_option(const System& system);

// The table of what sets two systems apart (the star, the ecosphere, how
// many planets and gas giants, the heaviest and the farthest planet), as
// the comparison gives it: a <table class="comparison">.
void write_comparison_table(XmlWriter& w, const System& first, const System& second, std::string_view caption);

// The style of the pupil's sheet and of the answers (after
// system_parts_style()), on a page of its own or in a class set.
std::string sheet_style();

// The pupil's sheet: the system's star, its diagram, its planets' values,
// the key terms its questions use and the questions with lines to write on;
// no answer. A <section class="sheet pupil" id="section_id">; every id inside
// starts with ids.
void write_pupil_sheet(XmlWriter& w, const System& system, std::string_view section_id, std::string_view ids);

// The glossary's terms the sheet's questions and values use.
std::vector<std::string_view> key_terms(const System& system);

}  // namespace orrery
