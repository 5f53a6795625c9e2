// A class set: one pupil's sheet per seed, each on paper of its own, and one
// table of every answer for the teacher, in one file that a browser prints
// (or saves as PDF) as it is. The seeds are the pupils' own: a range for
// the class, numbers they chose, or their birthdays.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/generator.h>
#include <orrery/pictures.h>
#include <orrery/seed.h>
#include <orrery/system.h>

#include "pictures/classroom.h"
#include "pictures/diagram.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// What the set adds to the sheets' style: its heading on the screen only,
// and the teacher's table, which may run over several pages.
constexpr char STYLE[] = R"(
.class-intro { max-width: 48em; margin: 0 auto; padding: 16px 16px 0; }
.class-intro h1 { font-size: 1.6em; }
table.class-answers { border-collapse: collapse; width: 100%; font-size: 0.9em; }
table.class-answers th, table.class-answers td { text-align: left; vertical-align: top; padding: 0.25em 0.5em;
  border-bottom: 1px solid #CCCCCC; white-space: normal; }
table.class-answers thead th { background: #F2F2F2; }
table.class-answers tbody th { white-space: nowrap; }
table.class-answers td.number { text-align: right; }
table.class-answers tr.first-of-seed th, table.class-answers tr.first-of-seed td { border-top: 2px solid #1A1A1A; }
@media (max-width: 480px) {
  table.class-answers { font-size: 0.8em; }
  table.class-answers th, table.class-answers td { padding: 0.2em 0.2em; }
}
@media print {
  .class-intro { display: none; }
  table.class-answers { font-size: 8pt; }
  table.class-answers tr { break-inside: avoid; page-break-inside: avoid; }
  table.class-answers { break-inside: auto; page-break-inside: auto; }
  table.class-answers thead { display: table-header-group; }
}
)";

// The most sheets one set holds: a school's year group, with room to spare.
constexpr std::size_t MOST_SHEETS = 1000;

// Strips whitespace at both ends; the cast to unsigned char keeps isspace defined for bytes above
// 127, and an all-space item comes back empty.
std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Checks only the shape YYYY-MM-DD, so "2012-7-15" (nine characters) is not a date and goes to
// parse_seed_range; whether the day exists is left to seed_from_utc.
bool is_date(const std::string& item) {
    if (item.size() != 10 || item[4] != '-' || item[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(item[i]))) return false;
    return true;
}

}  // namespace

// Splits the text at commas and reads each trimmed item as a day or as a seed range, keeping the
// seeds in the order given; an empty item, such as from "1,,2" or a trailing comma, throws rather
// than being skipped.
std::vector<std::uint32_t> class_seeds(std::string_view text) {
    std::vector<std::uint32_t> seeds;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // With no comma left the item runs to the end of the text.
        const std::string item = trimmed(
            text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (item.empty())
            throw std::invalid_argument("an empty item in the list of seeds '" + std::string(text) + "'");
        if (is_date(item)) {
            // A day names the system orrery writes at its first second, UTC.
            try {
                // seed_from_utc is given the day at midnight, so a date always gives one seed.
                seeds.push_back(seed_from_utc(item + " 00:00:00"));
            } catch (const std::invalid_argument&) {
                throw std::invalid_argument("'" + item + "' is not a day of the calendar");
            }
        } else {
            // r.size() alone is checked first, so a huge range throws before the sum is formed;
            // with 990 seeds already taken, "1..20" (20 seeds) makes 1010 and throws before any is
            // added.
            const SeedRange r = parse_seed_range(item);
            if (r.size() > MOST_SHEETS || seeds.size() + r.size() > MOST_SHEETS)
                throw std::invalid_argument("a class set holds at most " + std::to_string(MOST_SHEETS) + " sheets");
            // The 64-bit counter lets s <= r.last end even when last is the largest 32-bit seed,
            // where a 32-bit counter would wrap.
            for (std::uint64_t s = r.first; s <= r.last; ++s) seeds.push_back(static_cast<std::uint32_t>(s));
        }
        // A date adds one seed without the range check, so this catches the sheet after the
        // thousandth.
        if (seeds.size() > MOST_SHEETS)
            throw std::invalid_argument("a class set holds at most " + std::to_string(MOST_SHEETS) + " sheets");
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return seeds;
}

// Writes the intro, then one pupil sheet per system, then the answers table and the departures
// census, all in one page; an empty list gives "0 worksheets" and an answers table with no rows.
std::string class_set_page(const std::vector<System>& systems) {
    XmlWriter w;
    const std::string count = std::to_string(systems.size());
    open_html_page(w, "A class set of " + count + (systems.size() == 1 ? " worksheet" : " worksheets"),
                   system_parts_style() + sheet_style() + STYLE);
    w.open("body");
    w.open("main");
    // The intro's class is hidden by STYLE when printed, so paper starts with the first sheet.
    w.open("div", {{"class", "class-intro"}});
    w.element("h1", {}, "A class set of " + count + (systems.size() == 1 ? " worksheet" : " worksheets"));
    w.element("p", {},
              "One sheet per pupil, each about a system of its own, then a table of every answer for the "
              "teacher. Printed, each sheet starts on a new page, and the answers follow the last sheet.");
    w.open("p", {{"class", "print"}});
    w.element("button", {{"type", "button"}, {"onclick", "window.print()"}}, "Print the class set");
    w.close();
    write_departures_link(w);
    w.close();

    for (std::size_t k = 0; k < systems.size(); ++k) {
        // Prefixing every inner id with "sheet-1-", "sheet-2-" and so on keeps ids unique with
        // many sheets on one page.
        const std::string id = "sheet-" + std::to_string(k + 1);
        write_pupil_sheet(w, systems[k], id, id + "-");
    }

    w.open("section", {{"class", "sheet"}, {"id", "answers"}});
    w.element("h1", {}, "Answers for the teacher");
    w.element("p", {},
              "Every answer of every sheet, by the system it is about and the question's number on that "
              "sheet. Each comes from the system's own values.");
    w.open("table", {{"class", "class-answers"}});
    w.open("thead");
    w.open("tr");
    w.element("th", {{"scope", "col"}}, "Sheet");
    w.element("th", {{"scope", "col"}}, "Question");
    w.element("th", {{"scope", "col"}}, "Answer");
    w.close();
    w.close();
    w.open("tbody");
    // Question numbers here count from 1 over worksheet_items' order for that system.
    for (std::size_t k = 0; k < systems.size(); ++k) {
        const std::vector<WorksheetItem> items = worksheet_items(systems[k]);
        for (std::size_t q = 0; q < items.size(); ++q) {
            // Only a system's first row gets first-of-seed, which STYLE draws with a heavy top
            // border between sheets.
            w.open("tr", {{"class", q == 0 ? "first-of-seed" : "more-of-seed"}});
            // Every row repeats the sheet's number and system, so a row that falls on a later
            // printed page still says whose it is.
            w.element("th", {{"scope", "row"}}, std::to_string(k + 1) + ": " + system_name(systems[k]));
            w.element("td", {{"class", "number"}}, std::to_string(q + 1));
            w.element("td", {}, items[q].answer);
            w.close();
        }
    }
    // Closes the tbody, the table and the answers section, in that order.
    w.close();
    w.close();
    w.close();
    w.raw(departures_html(reference_departure_census()));
    return close_html_page(w, "orrery-lab class");
}

}  // namespace orrery
