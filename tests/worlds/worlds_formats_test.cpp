// The worlds as JSON and CSV: every number reads back as the same double,
// every planet and moon has its object or row, and every row has as many
// cells as its header.
#include <orrery/orrery.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace orrery {
namespace {

// Counts the cells of one CSV line as one more than the commas outside double quotes; each quote
// flips the quoted state, so a doubled quote inside a cell flips it twice and changes nothing. For
// example, a,"b,c",d gives 3, and an empty line gives 1.
std::size_t cells(const std::string& line) {
    std::size_t n = 1;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) ++n;
    }
    return n;
}

TEST(WorldsFormats, JsonHoldsEveryWorldExactly) {
    Generator generator;
    // The seeds include 4294967295, the largest std::uint32_t, so the seed must read back through
    // JSON without being narrowed or turned negative.
    for (std::uint32_t seed : {1u, 42u, 1546u, 4294967295u}) {
        const Worlds w = make_worlds(generator.generate(seed));
        const auto j = nlohmann::json::parse(worlds_to_json(w));
        EXPECT_EQ(j.at("seed").get<std::uint32_t>(), seed);
        EXPECT_EQ(j.at("star_name").get<std::string>(), w.star_name);
        ASSERT_EQ(j.at("planets").size(), w.planets.size());
        for (std::size_t i = 0; i < w.planets.size(); ++i) {
            const auto& p = j.at("planets")[i];
            const World& world = w.planets[i];
            EXPECT_EQ(p.at("name").get<std::string>(), world.name);
            EXPECT_EQ(p.at("class").get<std::string>(), world_class_name(world.world_class));
            // Doubles are compared with exact equality, so the JSON text must carry enough digits
            // for each value to parse back to the same bits.
            EXPECT_EQ(p.at("hill_radius").get<double>(), world.hill_radius);
            ASSERT_EQ(p.at("moons").size(), world.moons.size());
            for (std::size_t k = 0; k < world.moons.size(); ++k) {
                EXPECT_EQ(p.at("moons")[k].at("period").get<double>(), world.moons[k].period);
                EXPECT_EQ(p.at("moons")[k].at("mass").get<double>(), world.moons[k].mass);
            }
            // The rings and the air are JSON null exactly when absent; a planet without air is not
            // written as an object of zero pressures.
            EXPECT_EQ(p.at("rings").is_null(), world.rings.present == 0);
            EXPECT_EQ(p.at("air").is_null(), world.air.verdict == Breath::no_air);
            if (!p.at("air").is_null()) {
                EXPECT_EQ(p.at("air").at("partial_pressures").at("CO2").get<double>(),
                          world.air.partial_pressure[static_cast<int>(Gas::CO2)]);
                EXPECT_EQ(p.at("air").at("reasons").size(), world.air.reasons.size());
            }
        }
        EXPECT_EQ(j.at("belts").size(), w.belts.size());
        // The document form must parse to the same JSON value as the plain form, key for key.
        EXPECT_EQ(nlohmann::json::parse(worlds_to_json_document(w)), j);
    }
}

TEST(WorldsFormats, CsvTablesHaveARowPerPlanetAndPerMoon) {
    Generator generator;
    // Each table gets its header once, then the rows of 200 seeds are appended after it.
    std::string planets = worlds_csv_header(), moons = moons_csv_header();
    std::size_t planet_count = 0, moon_count = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const Worlds w = make_worlds(generator.generate(seed));
        append_worlds_csv(planets, w);
        append_moons_csv(moons, w);
        planet_count += w.planets.size();
        for (const World& world : w.planets) moon_count += world.moons.size();
    }
    // Each table is paired with the number of rows it should have, so both get the same header and
    // row checks.
    for (const auto& [table, rows] : {std::pair{&planets, planet_count}, std::pair{&moons, moon_count}}) {
        std::istringstream in(*table);
        std::string header, line;
        std::getline(in, header);
        std::size_t n = 0;
        while (std::getline(in, line)) {
            // The offending line is streamed with the failure so that a miscounted quote or comma
            // can be seen.
            EXPECT_EQ(cells(line), cells(header)) << line;
            ++n;
        }
        EXPECT_EQ(n, rows) << header;
    }
}

}  // namespace
}  // namespace orrery
