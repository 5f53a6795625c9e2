// What a class works with: the worksheet, whose answers must be the system's
// own (checked against the report the program writes), printed on A4 and on
// Letter; the orbit view, fed the system's values and moving in a real
// browser as Kepler's laws say, with the reader's reduced motion and keys;
// the Solar System's reference row on the diagram's axis; and two systems
// side by side on one axis.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "pictures/xml.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "text/fixed_decimals.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;

// One planet as the report New.System prints it.
struct Reported {
    double distance = 0;
    double mass = 0;  // Earth masses, three decimals
    bool gas_giant = false;
    std::string year_years;  // "Length of year (in years)", as printed
};

std::vector<Reported> read_report(const std::string& report) {
    std::vector<Reported> planets;
    std::istringstream in(report);
    std::string line;
    auto value_after = [](const std::string& l) { return l.substr(l.find(':') + 1); };
    while (std::getline(in, line)) {
        if (line.rfind("Planet #", 0) == 0) planets.emplace_back();
        if (planets.empty()) continue;
        Reported& p = planets.back();
        if (line.rfind("Gas giant", 0) == 0) p.gas_giant = true;
        if (line.find("Distance from primary star") != std::string::npos) p.distance = std::stod(value_after(line));
        if (line.find("Mass (in Earth masses)") != std::string::npos) p.mass = std::stod(value_after(line));
        if (line.find("Length of year (in years)") != std::string::npos) {
            std::string v = value_after(line);
            p.year_years = v.substr(v.find_first_not_of(' '));
        }
    }
    return planets;
}

const WorksheetItem& item_asking(const std::vector<WorksheetItem>& items, const std::string& words) {
    for (const WorksheetItem& it : items)
        if (it.question.find(words) != std::string::npos) return it;
    ADD_FAILURE() << "no question asks " << words;
    static const WorksheetItem none;
    return none;
}

bool mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Every answer checked against the report of the reference seeds: the values
// a teacher would read there must give the same answers.
TEST(Worksheet, AnswersAreTheReportsFactsForEveryReferenceSeed) {
    std::set<std::string> pages;
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const std::vector<Reported> report = read_report(golden_file(seed, "New.System"));
        ASSERT_EQ(report.size(), s.planets.size());
        const std::vector<WorksheetItem> items = worksheet_items(s);

        // Gas giants: those the report marks, and only those.
        std::vector<int> giants;
        for (std::size_t i = 0; i < report.size(); ++i)
            if (report[i].gas_giant) giants.push_back(static_cast<int>(i + 1));
        const WorksheetItem& giant = item_asking(items, "gas giants");
        EXPECT_EQ(giant.planets, giants);
        EXPECT_EQ(giant.answer.rfind("None", 0) == 0, giants.empty()) << giant.answer;
        EXPECT_TRUE(mentions(giant.answer, "critical mass")) << "the answer does not say why";

        // The heaviest and the nearest, by the report's numbers.
        std::size_t heaviest = 0, nearest = 0;
        for (std::size_t i = 1; i < report.size(); ++i) {
            if (report[i].mass > report[heaviest].mass) heaviest = i;
            if (report[i].distance < report[nearest].distance) nearest = i;
        }
        const WorksheetItem& heavy = item_asking(items, "heaviest");
        EXPECT_EQ(heavy.planets, std::vector<int>{static_cast<int>(heaviest + 1)}) << heavy.answer;
        EXPECT_EQ(heavy.answer.rfind("Planet " + std::to_string(heaviest + 1) + ":", 0), 0u) << heavy.answer;
        const WorksheetItem& near = item_asking(items, "nearest");
        EXPECT_EQ(near.planets, std::vector<int>{static_cast<int>(nearest + 1)}) << near.answer;

        // A year: in Earth years as the report prints it, and in days.
        const WorksheetItem& year = item_asking(items, "How long is a year");
        ASSERT_EQ(year.planets.size(), 1u);
        const int n = year.planets[0];
        ASSERT_GE(n, 1);
        ASSERT_LE(n, static_cast<int>(report.size()));
        EXPECT_TRUE(mentions(year.question, "planet " + std::to_string(n) + ",")) << year.question;
        EXPECT_TRUE(mentions(year.answer, report[n - 1].year_years + " Earth years")) << year.answer;
        EXPECT_TRUE(mentions(year.answer, fixed(s.planets[n - 1].year_days, 1) + " days")) << year.answer;
        EXPECT_TRUE(mentions(year.answer, s.planets[n - 1].year_days > 365.25 ? "longer" : "shorter"));

        // The ecosphere: the band the diagram shades, from the
        // runaway-greenhouse radius to 1.37 times the ecosphere radius.
        const WorksheetItem& eco = item_asking(items, "ecosphere");
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const double d = s.planets[i].distance;
            const bool inside = d >= s.star.greenhouse_radius && d <= s.star.ecosphere_radius * 1.37;
            const bool named = std::count(eco.planets.begin(), eco.planets.end(), static_cast<int>(i + 1)) > 0;
            EXPECT_EQ(named, inside) << "planet " << i + 1 << " at " << d << " AU; " << eco.answer;
        }
        EXPECT_EQ(eco.answer.rfind("None", 0) == 0, eco.planets.empty()) << eco.answer;

        // The pupil's sheet holds every question, the teacher's page every
        // answer, and no answer is on the pupil's sheet.
        const std::string page = worksheet_page(s), answers = worksheet_answers_page(s);
        for (const WorksheetItem& it : items) {
            EXPECT_NE(page.find(xml_escape(it.question)), std::string::npos) << it.question;
            EXPECT_NE(answers.find(xml_escape(it.answer)), std::string::npos) << it.answer;
            EXPECT_EQ(page.find(xml_escape(it.answer)), std::string::npos)
                << "an answer on the pupils' sheet: " << it.answer;
        }
        EXPECT_TRUE(pages.insert(page).second) << "the same worksheet as another seed";
    }
}

// Systems the reference seeds do not reach: none, or one odd planet.
TEST(Worksheet, SmallAndOddSystemsStillGetAnswers) {
    const System s = make_system(42);
    System empty{7, s.star, {}};
    std::vector<WorksheetItem> items = worksheet_items(empty);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(mentions(items[0].answer, "None")) << items[0].answer;
    EXPECT_NE(worksheet_answers_page(empty).find("id=\"answers\""), std::string::npos);

    // One rocky planet far outside the ecosphere: no planet in it, no giant.
    Planet far = s.planets.front();
    far.is_gas_giant = 0;
    far.distance = 40.0;
    System lonely{9, s.star, {far}};
    items = worksheet_items(lonely);
    EXPECT_TRUE(item_asking(items, "ecosphere").planets.empty());
    EXPECT_TRUE(mentions(item_asking(items, "ecosphere").answer, "planet 1, at 40.00 AU"))
        << item_asking(items, "ecosphere").answer;
    EXPECT_TRUE(item_asking(items, "gas giants").planets.empty());
    EXPECT_EQ(item_asking(items, "How long is a year").planets, std::vector<int>{1});
}

// Printed on A4 and Letter, the pupil's sheet and the answers: see
// pupil_sheet_test.cpp, which prints them apart.

nlohmann::json orbit_data(const std::string& html) {
    const std::string open = "class=\"orbit-data\">";
    const std::size_t from = html.find(open);
    if (from == std::string::npos) return {};
    const std::size_t start = from + open.size();
    return nlohmann::json::parse(html.substr(start, html.find("</script>", start) - start));
}

// The view is given the system's own values, to the last bit, and a scale
// that holds every orbit.
TEST(OrbitView, CarriesTheSystemsValuesExactly) {
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const std::string html = orbits_html(s);
        const nlohmann::json data = orbit_data(html);
        ASSERT_EQ(data["planets"].size(), s.planets.size());
        double farthest = 0;
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const Planet& p = s.planets[i];
            const nlohmann::json& d = data["planets"][i];
            EXPECT_EQ(d["n"], i + 1);
            EXPECT_EQ(d["a"].get<double>(), p.distance);
            EXPECT_EQ(d["e"].get<double>(), p.eccentricity);
            EXPECT_EQ(d["year"].get<double>(), p.year_days);
            const OrbitInSpace o = orbit_in_space(s, i);
            EXPECT_EQ(d["i"].get<double>(), o.inclination);
            EXPECT_EQ(d["node"].get<double>(), o.ascending_node);
            EXPECT_EQ(d["peri"].get<double>(), o.argument_of_periapsis);
            EXPECT_EQ(d["m0"].get<double>(), o.mean_anomaly_at_epoch);
            EXPECT_EQ(d["fill"].get<std::string>().find("url(#orbit-gas-giant-bands)") == 0, p.is_gas_giant != 0);
            farthest = std::max(farthest, p.distance * (1 + p.eccentricity));
        }
        EXPECT_GE(data["compressed"].get<double>(), farthest);
        EXPECT_EQ(data["ecosphere"][0].get<double>(), s.star.greenhouse_radius);
        EXPECT_DOUBLE_EQ(data["power"].get<double>(), 1.0 / 3.0);
        // The linear scale says which planets it leaves out.
        const double edge = data["linear"].get<double>();
        std::vector<std::size_t> beyond;
        for (std::size_t i = 0; i < s.planets.size(); ++i)
            if (s.planets[i].distance * (1 + s.planets[i].eccentricity) > edge) beyond.push_back(i + 1);
        if (beyond.empty()) {
            EXPECT_TRUE(mentions(html, "Every orbit fits."));
            EXPECT_EQ(data["scale"], "linear");
        } else {
            EXPECT_TRUE(mentions(html, " " + std::to_string(beyond.back()) + (beyond.size() == 1 ? " goes" : " go") +
                                           " beyond it"));
            EXPECT_EQ(data["scale"], "compressed");
        }
    }
    // What cannot be drawn on an ellipse is left out, not written as NaN.
    System odd = make_system(42);
    odd.planets[0].distance = std::numeric_limits<double>::quiet_NaN();
    odd.planets[1].eccentricity = 1.0;
    odd.planets[2].year_days = 0.0;
    const nlohmann::json data = orbit_data(orbits_html(odd));
    ASSERT_EQ(data["planets"].size(), odd.planets.size() - 3);
    EXPECT_EQ(data["planets"][0]["n"], 4);
}

// A planet's place in the view, read from the page: its number and where it
// is drawn relative to the star.
struct Placed {
    int n = 0;
    double x = 0, y = 0;
};

std::map<int, Placed> planets_drawn(DevtoolsBrowser& b) {
    const nlohmann::json drawn = b.evaluate(R"JS(Array.prototype.map.call(
        document.querySelectorAll(".orbit-planets .orbit-planet"), function (g) {
            var m = /translate\(([-\d.e]+) ([-\d.e]+)\)/.exec(g.getAttribute("transform") || "");
            return [Number(g.getAttribute("data-planet")), m ? Number(m[1]) : NaN, m ? Number(m[2]) : NaN];
        }))JS");
    std::map<int, Placed> out;
    for (const nlohmann::json& d : drawn)
        out[d[0].get<int>()] = {d[0].get<int>(), d[1].get<double>(), d[2].get<double>()};
    return out;
}

std::string years_shown(DevtoolsBrowser& b) {
    return b.evaluate("document.querySelector('.orbit-years').textContent").get<std::string>();
}

// On the system page, in a real browser: with motion the planets move at
// once; with reduced motion nothing moves until Play; the keys play, pause,
// change the speed and the scale and go back to the start; and each planet
// stays on the orbit drawn for it, at the distances its ellipse allows.
TEST(OrbitView, MovesOnItsOrbitsRespectsReducedMotionAndAnswersTheKeys) {
    REQUIRE_TOOL(chromium, "chromium");
    const System s = make_system(42);
    ScratchDir dir("orbits");
    write_file(dir / "system.html", system_page(s));
    const std::string url = "file://" + (dir / "system.html").string();
    DevtoolsBrowser b(chromium, 1000, 900);
    auto wait_until = [&](const std::string& expression) {
        for (int i = 0; i < 60; ++i) {
            if (b.evaluate(expression) == true) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    b.prefer_reduced_motion(false);
    b.open(url);
    EXPECT_EQ(planets_drawn(b).size(), s.planets.size());
    EXPECT_TRUE(wait_until("document.querySelector('.orbit-years').textContent !== '0.00'"))
        << "nothing moves with motion allowed";

    b.prefer_reduced_motion(true);
    b.open("about:blank");
    b.open(url);
    const std::map<int, Placed> before = planets_drawn(b);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(years_shown(b), "0.00");
    EXPECT_EQ(b.evaluate("document.querySelector('.orbit-view').getAttribute('data-playing')"), "false");
    const std::map<int, Placed> still = planets_drawn(b);
    for (const auto& [n, p] : before) EXPECT_EQ(still.at(n).x, p.x) << "planet " << n << " moved unasked";

    // The keys, on the view.
    b.evaluate("document.querySelector('.orbit-stage').focus()");
    const int speed = b.evaluate("document.querySelector('.orbit-speed').selectedIndex").get<int>();
    b.press("+");
    EXPECT_EQ(b.evaluate("document.querySelector('.orbit-speed').selectedIndex"), speed + 1);
    b.press("-");
    b.press("-");
    EXPECT_EQ(b.evaluate("document.querySelector('.orbit-speed').selectedIndex"), speed - 1);
    b.press("l");
    EXPECT_EQ(b.evaluate("document.querySelector('input[value=linear]').checked"), true);
    EXPECT_EQ(b.evaluate("document.querySelector('.orbit-scale-note[data-scale=linear]').hidden"), false);
    EXPECT_EQ(b.evaluate("document.querySelector('.orbit-scale-note[data-scale=compressed]').hidden"), true);
    b.press(" ");
    EXPECT_TRUE(wait_until("document.querySelector('.orbit-years').textContent !== '0.00'"))
        << "Space did not start the motion";
    b.press(" ");
    EXPECT_EQ(b.evaluate("document.querySelector('.orbit-play').getAttribute('aria-pressed')"), "false");

    // Paused, on the linear scale: each planet lies on its drawn orbit, and
    // its distance from the star is between its closest and farthest.
    const nlohmann::json data = orbit_data(system_page(s));
    const double per_au = 380.0 / data["linear"].get<double>();
    const nlohmann::json paths = b.evaluate(R"JS(Array.prototype.map.call(
        document.querySelectorAll(".orbit-paths path"), function (p) {
            return p.getAttribute("d").replace(/[MLZ]/g, " ").trim().split(/\s+/).map(Number);
        }))JS");
    ASSERT_EQ(paths.size(), s.planets.size());
    const std::map<int, Placed> paused = planets_drawn(b);
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const Planet& p = s.planets[i];
        const Placed& at = paused.at(static_cast<int>(i + 1));
        const double r = std::hypot(at.x, at.y);
        if (p.distance * (1 + p.eccentricity) * per_au > 380) continue;  // beyond the view's edge
        // Seen from above, a tilted orbit's points come nearer by up to cos i.
        const double tilt = std::cos(data["planets"][i]["i"].get<double>());
        EXPECT_GE(r, p.distance * (1 - p.eccentricity) * tilt * per_au - 0.05) << "planet " << i + 1;
        EXPECT_LE(r, p.distance * (1 + p.eccentricity) * per_au + 0.05) << "planet " << i + 1;
        double closest = 1e9;
        const auto& xy = paths[i];
        for (std::size_t k = 0; k + 1 < xy.size(); k += 2)
            closest = std::min(closest, std::hypot(xy[k].get<double>() - at.x, xy[k + 1].get<double>() - at.y));
        // Within a segment's sagitta of the polygon's corners.
        EXPECT_LT(closest, 2 * M_PI * p.distance * (1 + p.eccentricity) * per_au / 240) << "planet " << i + 1;
    }
    b.press("Home");
    EXPECT_EQ(years_shown(b), "0.00");
    b.press("c");
    EXPECT_EQ(b.evaluate("document.querySelector('input[value=compressed]').checked"), true);
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

// The view's positions are the library's: the page's script, evaluated in
// Chromium on the values the page carries, puts every planet of the
// reference seeds within 1e-9 AU of state_at, at the epoch, at times either
// side of it and far from it.
TEST(OrbitView, PositionsAreTheLibrarys) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("orbit-positions");
    DevtoolsBrowser b(chromium, 800, 600);
    const double times[] = {0.0, 1000.5, -36525.0, 12345678.9, 0.25};
    int compared = 0;
    double worst = 0;
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        write_file(dir / "system.html", system_page(s));
        b.open("about:blank");
        b.open("file://" + (dir / "system.html").string());
        const nlohmann::json drawn = b.evaluate(R"JS((function () {
            var data = JSON.parse(document.querySelector(".orbit-data").textContent);
            var times = [0, 1000.5, -36525, 12345678.9, 0.25];
            return data.planets.map(function (p) {
                return times.map(function (t) { return window.orreryOrbits.positionAt(p, t); });
            });
        })())JS");
        ASSERT_EQ(drawn.size(), s.planets.size());
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const OrbitInSpace o = orbit_in_space(s, i);
            for (std::size_t k = 0; k < std::size(times); ++k) {
                const StateInSpace st = state_at(o, times[k]);
                const double want[3] = {st.x, st.y, st.z};
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(drawn[i][k][c].get<double>(), want[c], 1e-9)
                        << "planet " << i + 1 << " t " << times[k] << " axis " << c;
                    worst = std::max(worst, std::fabs(drawn[i][k][c].get<double>() - want[c]));
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100);
    std::printf("largest difference between the page's positions and the library's: %.3g AU\n", worst);
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

// The Solar System's row lies on the diagram's own axis: Earth where the
// axis reads 1 AU, Jupiter at 5.2, each named; and only when asked for.
TEST(Diagram, SolarSystemRowSitsOnTheSameAxis) {
    const System s = make_system(42);
    const std::string plain = system_svg(s), with = system_svg(s, DiagramOptions{true});
    EXPECT_EQ(plain.find("solar-planet"), std::string::npos);
    EXPECT_EQ(count_of(with, "class=\"solar-planet\""), 8u);
    for (const char* name : {"Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"})
        EXPECT_TRUE(mentions(with, ">" + std::string(name) + "</text>")) << name;
    // The x of the tick labelled "1" and of "10", and where Earth's disc is.
    auto tick_x = [&](const std::string& svg, const std::string& label) {
        const std::size_t at = svg.rfind("<text", svg.find(">" + label + "</text>"));
        return std::stod(attribute_at(svg, at, "x"));
    };
    auto disc_x = [&](const std::string& svg, const std::string& name) {
        const std::size_t title = svg.find("<title>" + name + ":");
        return std::stod(attribute_at(svg, svg.find("<circle", title), "cx"));
    };
    const double one = tick_x(with, "1"), ten = tick_x(with, "10");
    EXPECT_NEAR(disc_x(with, "Earth"), one, 0.11);
    EXPECT_NEAR(disc_x(with, "Jupiter"), one + (ten - one) * std::log10(5.20), 0.11);
    // The system's planets stay where they were along the axis.
    for (int n : {1, 7, 13}) {
        std::string id = "id=\"planet-";
        id += std::to_string(n);
        id += '"';
        EXPECT_EQ(attribute_at(plain, plain.find("<circle", plain.find(id)), "cx"),
                  attribute_at(with, with.find("<circle", with.find(id)), "cx"));
    }
}

// Two systems on one axis: the ticks at the same places in both diagrams,
// as each is drawn for every width, no id twice on the page, and the table
// of what differs.
TEST(Comparison, TwoSeedsShareOneAxisAndNoIds) {
    const System a = make_system(42), b = make_system(7);
    const std::string html = comparison_html(a, b);
    const std::size_t second = html.find("<figure", html.find("<figure") + 1);
    ASSERT_NE(second, std::string::npos);
    const std::string first_figure = html.substr(0, second), second_figure = html.substr(second);
    auto tick_xs = [](const std::string& figure, const std::string& layout) {
        const std::size_t from = figure.find("class=\"diagram-view " + layout + "\"");
        const std::string svg = figure.substr(from, figure.find("</svg>", from) - from);
        std::vector<std::string> xs;
        for (const char* label : {">0.1<", ">1<", ">10<", ">100<"}) {
            const std::size_t at = svg.find(label);
            xs.push_back(at == std::string::npos ? "" : attribute_at(svg, svg.rfind("<text", at), "x"));
        }
        return xs;
    };
    for (const char* layout : {"wide", "medium", "narrow"}) {
        SCOPED_TRACE(layout);
        EXPECT_EQ(tick_xs(first_figure, layout), tick_xs(second_figure, layout));
        EXPECT_NE(tick_xs(first_figure, layout)[1], "");
    }
    std::set<std::string> ids;
    static const std::regex id(" id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << "id twice: " << (*it)[1];
    // Every fill the diagrams refer to is defined on the page.
    static const std::regex ref("url\\(#([^)]+)\\)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), ref); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.count((*it)[1])) << "no such id: " << (*it)[1];
    EXPECT_TRUE(std::regex_search(html, std::regex("Planets</th>\\s*<td>" + std::to_string(a.planets.size()) +
                                                   "</td>\\s*<td>" + std::to_string(b.planets.size()) + "</td>")));
    // A wider system widens both axes alike.
    System far = b;
    far.planets[0].distance = 400.0;
    const std::string wide = comparison_html(a, far);
    EXPECT_TRUE(mentions(wide, ">1000<"));
    // Both systems, each drawn wide, medium and narrow.
    EXPECT_EQ(count_of(wide, ">1000</text>"), 6u);
}

}  // namespace
}  // namespace orrery::testing
