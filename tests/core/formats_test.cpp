// The data formats beyond JSON: CSV rows that carry their star, one planet's
// row on its own, and the line find writes for a planet.
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>

namespace orrery::testing {
namespace {

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!text.empty() && text.back() == sep) parts.push_back("");
    return parts;
}

TEST(Csv, EveryRowCarriesItsStarAndOneRowStandsAlone) {
    const System s = make_system(42);
    std::string all;
    append_csv_rows(all, s);
    const std::vector<std::string> rows = split(all, '\n');
    ASSERT_EQ(rows.size(), s.planets.size() + 1);  // and the empty part after the last newline
    const std::vector<std::string> header = split(csv_header().substr(0, csv_header().size() - 1), ',');
    const char* const star_names[] = {"mass_ratio", "luminosity_ratio", "main_sequence_life",
                                      "age",        "ecosphere_radius", "greenhouse_radius"};
    const double star_values[] = {s.star.mass_ratio,        s.star.luminosity_ratio, s.star.main_sequence_life,
                                  s.star.age,               s.star.ecosphere_radius, s.star.greenhouse_radius};
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        SCOPED_TRACE("planet " + std::to_string(i + 1));
        const std::vector<std::string> cells = split(rows[i], ',');
        ASSERT_EQ(cells.size(), header.size());
        for (std::size_t k = 0; k < 6; ++k) {
            const std::size_t column = header.size() - 6 + k;
            EXPECT_EQ(header[column], std::string("star_") + star_names[k]);
            EXPECT_EQ(std::stod(cells[column]), star_values[k]) << header[column];
        }
        std::string one;
        append_csv_row(one, s, i);
        EXPECT_EQ(one, rows[i] + "\n");
    }
    std::string none;
    EXPECT_THROW(append_csv_row(none, s, s.planets.size()), std::out_of_range);
    EXPECT_EQ(none, "");

    // A star value that is not a number is an empty cell, as a planet's is.
    System odd = s;
    odd.star.age = std::numeric_limits<double>::quiet_NaN();
    std::string row;
    append_csv_row(row, odd, 0);
    EXPECT_EQ(split(row.substr(0, row.size() - 1), ',')[header.size() - 3], "");
}

TEST(FoundLine, RockyValuesAndGiantsWithoutASurface) {
    Planet rock;
    rock.distance = 1.2344;
    rock.mass = 1.0 / 332775.64;
    rock.surface_gravity = 0.98;
    rock.surface_temp = 288.0;
    rock.surface_pressure = 1013.0;
    rock.hydrosphere = 0.705;
    EXPECT_EQ(found_planet_line(7, 3, rock),
              "seed 7 planet 3: 1.234 AU, 1.000 Earth masses, 0.98 g, 15.00 C, 1.013 atm, 70.50 % water\n");

    Planet runaway = rock;
    runaway.runaway_greenhouse = 1;
    EXPECT_NE(found_planet_line(7, 3, runaway).find(", runaway greenhouse\n"), std::string::npos);
    runaway.surface_pressure = 0.0;  // airless: the report prints no mark, nor does the line
    EXPECT_EQ(found_planet_line(7, 3, runaway).find("runaway"), std::string::npos);

    Planet giant;
    giant.is_gas_giant = 1;
    giant.distance = 0.05;
    giant.mass = 300.0 / 332775.64;
    giant.surface_temp = giant.surface_gravity = giant.surface_pressure = giant.hydrosphere = HUGE_VALUE;
    EXPECT_EQ(found_planet_line(1, 2, giant), "seed 1 planet 2: 0.050 AU, 300.000 Earth masses, gas giant\n");

    // An absurd value prints in full and the line still ends.
    Planet absurd = rock;
    absurd.surface_temp = 1e300;
    const std::string line = found_planet_line(4294967295u, 99, absurd);
    EXPECT_GT(line.size(), 300u);
    EXPECT_EQ(line.back(), '\n');
}

}  // namespace
}  // namespace orrery::testing
