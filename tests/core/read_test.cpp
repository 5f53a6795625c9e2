// Systems read back from their JSON: every value bit for bit and the same
// bytes written again, in every form the library writes; the save form's
// versions; and a clear refusal, with its field and position, of whatever is
// not a system.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>

namespace orrery::testing {
namespace {

// Compares doubles by their bit patterns, so -0.0 differs from 0.0 and a NaN equals a NaN with the
// same payload; == on the values would get both of these cases wrong.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The first difference between two systems, bit for bit; empty when they
// are the same system.
std::string difference(const System& a, const System& b) {
    // The checks run in a fixed order: seed, each star field, planet count, then each planet's
    // fields. The first mismatch is named as a path such as "planets[2].mass", so a failing
    // assertion points at one field.
    if (a.seed != b.seed) return "seed";
    // STAR_FIELDS pairs each star member pointer with its name; every star field is read through
    // f.real and compared by bits.
    for (const StarField& f : STAR_FIELDS)
        if (bits(a.star.*(f.real)) != bits(b.star.*(f.real))) return std::string("star.") + f.name;
    // The counts are checked before the planet loop, which indexes both vectors by the same i.
    if (a.planets.size() != b.planets.size()) return "planet count";
    for (std::size_t i = 0; i < a.planets.size(); ++i)
        for (const PlanetField& f : PLANET_FIELDS) {
            // A planet field holds either an integer member pointer or a real one; a non-null
            // f.integer selects the exact integer comparison, otherwise the bitwise comparison of
            // doubles.
            const bool same = f.integer ? a.planets[i].*(f.integer) == b.planets[i].*(f.integer)
                                        : bits(a.planets[i].*(f.real)) == bits(b.planets[i].*(f.real));
            if (!same) return "planets[" + std::to_string(i) + "]." + f.name;
        }
    // The empty string means no difference, which is what every ASSERT_EQ(..., "") below expects.
    return "";
}

// Each seed is written, read, compared bit for bit and written again. Matching bytes show that
// reading keeps every value and the writer gives the same text for it.
TEST(ReadJson, SeedsOneTo20000ComeBackBitForBitAndWriteTheSameBytes) {
    std::string lines;
    std::vector<System> all;
    for (std::uint32_t seed = 1; seed <= 20000; ++seed) {
        System s = make_system(seed);
        const std::string json = to_json(s);
        const SystemReading r = read_system(json);
        ASSERT_TRUE(r.ok()) << seed << ": " << r.error.message;
        ASSERT_EQ(difference(s, r.system), "") << "seed " << seed;
        // Writing the read system must reproduce the first text exactly, not just an equivalent
        // JSON.
        ASSERT_EQ(to_json(r.system), json) << "seed " << seed;
        // The save form of the same system, and the indented document.
        const SystemReading saved = read_system(to_saved_json(s));
        ASSERT_TRUE(saved.ok()) << seed << ": " << saved.error.message;
        ASSERT_EQ(difference(s, saved.system), "") << "seed " << seed << ", saved";
        // The indented document form is slower to build, so it is checked only on every thousandth
        // seed: 20 of the 20,000.
        if (seed % 1000 == 0) {
            const SystemReading doc = read_system(to_json_document(s));
            ASSERT_TRUE(doc.ok()) << doc.error.message;
            ASSERT_EQ(difference(s, doc.system), "") << "seed " << seed << ", document";
        }
        // The first 2,000 systems are kept both as JSON lines and as values, for the list readers
        // below.
        if (seed <= 2000) {
            lines += json + "\n";
            // s is moved only after its last use in this iteration.
            all.push_back(std::move(s));
        }
    }

    // The first 2,000 as JSON lines (orrery-lab batch), and as the save form
    // of a list, in order.
    for (const std::string& text : {lines, to_saved_json(all)}) {
        // The same 2,000 systems are read from two texts, the lines form and the saved list form,
        // and must come back in order.
        const SystemsReading r = read_systems(text);
        ASSERT_TRUE(r.ok()) << r.error.message;
        ASSERT_EQ(r.systems.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(difference(all[i], r.systems[i]), "") << i;
    }
    // The throwing reader and the save writer together are idempotent on a list: saving what was
    // read gives the same bytes.
    EXPECT_EQ(to_saved_json(systems_from_json(to_saved_json(all))), to_saved_json(all));
}

// What the writer writes null for comes back as the model held it: a gas
// giant's surface as HUGE_VALUE and no cover, any other value that was not
// a finite number as NaN, which writes null again.
TEST(ReadJson, NullsComeBackAsTheModelHeldThem) {
    System s = make_system(42);
    // size() marks "not found"; the ternary picks which index to overwrite, so each ends as the
    // last planet of its kind. The ASSERT_LT lines need seed 42 to have at least one of each.
    std::size_t giant = s.planets.size(), rocky = s.planets.size();
    for (std::size_t i = 0; i < s.planets.size(); ++i) (s.planets[i].is_gas_giant ? giant : rocky) = i;
    ASSERT_LT(giant, s.planets.size());
    ASSERT_LT(rocky, s.planets.size());
    // A gas giant holds HUGE_VALUE as its surface pressure and 0.0 as its cloud cover, and these
    // must survive the round trip.
    EXPECT_EQ(s.planets[giant].surface_pressure, HUGE_VALUE);
    EXPECT_EQ(s.planets[giant].cloud_cover, 0.0);

    // Infinities and a NaN are written as null. Reading null gives NaN, so +inf, -inf and NaN all
    // come back as NaN.
    s.star.age = std::numeric_limits<double>::infinity();
    s.planets[rocky].albedo = std::numeric_limits<double>::quiet_NaN();
    s.planets[rocky].surface_temp = -std::numeric_limits<double>::infinity();
    const std::string json = to_json(s);
    const System back = system_from_json(json);
    EXPECT_TRUE(std::isnan(back.star.age));
    EXPECT_TRUE(std::isnan(back.planets[rocky].albedo));
    EXPECT_TRUE(std::isnan(back.planets[rocky].surface_temp));
    // NaN writes null again, so the text is stable even though infinity became NaN.
    EXPECT_EQ(to_json(back), json);
    // The changed fields are copied back into s, because -inf written and read is NaN and would
    // otherwise differ; every other field must still match bit for bit.
    s.star.age = back.star.age;
    s.planets[rocky].surface_temp = back.planets[rocky].surface_temp;
    s.planets[rocky].albedo = back.planets[rocky].albedo;
    EXPECT_EQ(difference(s, back), "");

    // Negative zero and the largest and smallest doubles keep their bits.
    System edge = make_system(7);
    // -0.0 is the value that a sign-dropping writer would turn into 0.0; bits() would then report
    // it as a difference.
    edge.planets[0].eccentricity = -0.0;
    edge.planets[0].distance = std::numeric_limits<double>::max();
    // denorm_min is the smallest subnormal and min the smallest normal double. Both need their
    // shortest digits to read back exactly.
    edge.planets[0].mass = std::numeric_limits<double>::denorm_min();
    edge.star.luminosity_ratio = std::numeric_limits<double>::min();
    EXPECT_EQ(difference(edge, system_from_json(to_json(edge))), "");
}

// The forms a text may take, and the systems each gives.
TEST(ReadJson, ListsInEveryForm) {
    // Two different systems, so the order of the list can be checked: a must come first, then b.
    const System a = make_system(3), b = make_system(4);
    const std::string ja = to_json(a), jb = to_json(b);
    struct Case {
        const char* what;
        std::string text;
        std::size_t count;
    };
    // Each case gives a text and how many systems it must yield. Empty and white-space texts are
    // valid lists of none, and CRLF line ends and a missing last newline are accepted.
    const Case cases[] = {
        {"empty text", "", 0},
        {"white space", " \n\t\r\n", 0},
        {"JSON lines", ja + "\n" + jb + "\n", 2},
        {"JSON lines with CRLF and no last newline", ja + "\r\n" + jb, 2},
        {"a JSON array", "[" + ja + ",\n " + jb + "]\n", 2},
        {"an empty array", "[ ]", 0},
        {"saved systems in lines", to_saved_json(a) + to_saved_json(b), 2},
        {"the save form of a list", to_saved_json(std::vector<System>{a, b}), 2},
        {"the save form of an empty list", to_saved_json(std::vector<System>{}), 0},
        {"an indented document", to_json_document(a), 1},
    };
    // SCOPED_TRACE tags any failure inside the loop with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SystemsReading r = read_systems(c.text);
        ASSERT_TRUE(r.ok()) << r.error.message;
        ASSERT_EQ(r.systems.size(), c.count);
        // Only the first two items are compared; every case with a count holds a, then b.
        if (c.count > 0) {
            EXPECT_EQ(difference(a, r.systems[0]), "");
        }
        if (c.count > 1) {
            EXPECT_EQ(difference(b, r.systems[1]), "");
        }
    }
    // One system is one system: a list, or a second value, is refused.
    EXPECT_FALSE(read_system(ja + jb).ok());
    EXPECT_FALSE(read_system("[" + ja + "]").ok());
    // The refusal of a saved list names it as a list of systems.
    EXPECT_NE(read_system(to_saved_json(std::vector<System>{a})).error.message.find("list of systems"),
              std::string::npos);
    // Unlike read_systems, an empty text is not a valid single system.
    EXPECT_FALSE(read_system("").ok());
}

// The save form names its format and versions; bare objects are format 1.0.
TEST(ReadJson, SaveFormVersions) {
    // rfind(prefix, 0) can match only at position 0, so this is a starts-with check. It fixes the
    // head's field order as format, format_version, library_version, then seed.
    const System s = make_system(42);
    const std::string saved = to_saved_json(s);
    EXPECT_EQ(saved.rfind("{\"format\":\"orrery-system\",\"format_version\":\"1.0\",\"library_version\":\"" +
                              std::string(version()) + "\",\"seed\":42,\"star\":{",
                          0),
              0u)
        << saved;
    // The save form ends with a newline, so saved systems can be joined as lines.
    EXPECT_EQ(saved.back(), '\n');
    // After the head, the bytes of to_json.
    EXPECT_EQ("{" + saved.substr(saved.find("\"seed\"")), to_json(s) + "\n");

    // body is to_json without its opening brace, so a head can be spliced in front of "seed".
    const std::string body = to_json(s).substr(1);  // "seed":...}
    const auto with_head = [&](const std::string& head) { return "{" + head + "," + body; };
    const auto extra = [&](const std::string& head, const std::string& field) {
        // An unknown field at the top, in the star and in the first planet.
        std::string text = with_head(head);
        // 8 is the length of "\"star\":{", so the field goes in as the star's first member;
        // likewise 12 is the length of "\"planets\":[{" for the first planet.
        text.insert(text.find("\"star\":{") + 8, field + ",");
        text.insert(text.find("\"planets\":[{") + 12, field + ",");
        // Position 1 is just after the top-level brace; insert returns the text, which is then
        // returned by value.
        return text.insert(1, field + ",");
    };
    struct Case {
        const char* what;
        std::string text;
        // A null refusal marks a case that must be read and must equal s; otherwise it is a part
        // of the expected message.
        const char* refusal;  // nullptr: read
    };
    // The rules shown: under a newer minor version, unknown fields are skipped at any depth. Under
    // 1.0 or with no head they are refused. A newer major version, a version below 1.0, a
    // malformed version, and a version without a format are each refused.
    const Case cases[] = {
        {"format 1.0", with_head(R"("format":"orrery-system","format_version":"1.0","library_version":"3.1.0")"),
         nullptr},
        {"the head after the fields",
         to_json(s).substr(0, to_json(s).size() - 1) +
             R"(,"library_version":"9.9.9","format_version":"1.0","format":"orrery-system"})",
         nullptr},
        {"a newer minor version's new fields are passed over",
         extra(R"("format":"orrery-system","format_version":"1.12","library_version":"3.9.0")",
               R"("moons":[{"name":"x","orbit":{"a":[1,2,{}]}}])"),
         nullptr},
        {"unknown fields of this version are refused",
         extra(R"("format":"orrery-system","format_version":"1.0","library_version":"3.1.0")", R"("moons":[])"),
         "moons: unknown field"},
        {"unknown fields of a bare object are refused", "{\"colour\":\"red\"," + body, "colour: unknown field"},
        {"a newer major version",
         with_head(R"("format":"orrery-system","format_version":"2.0","library_version":"5.0.0")"),
         "format version 2.0 is newer than this reader's 1.0"},
        {"a version before the first",
         with_head(R"("format":"orrery-system","format_version":"0.9","library_version":"3.1.0")"),
         "format version 0.9 does not exist"},
        {"a version that is not one",
         with_head(R"("format":"orrery-system","format_version":"1","library_version":"3.1.0")"),
         "format_version: expected a version \"MAJOR.MINOR\""},
        {"a version as a number",
         with_head(R"("format":"orrery-system","format_version":1.0,"library_version":"3.1.0")"),
         "format_version: expected a string, found the number 1.0"},
        {"no version", with_head(R"("format":"orrery-system","library_version":"3.1.0")"), "format_version: missing"},
        {"no library version", with_head(R"("format":"orrery-system","format_version":"1.0")"),
         "library_version: missing"},
        {"an unknown format",
         with_head(R"("format":"orrery-galaxy","format_version":"1.0","library_version":"3.1.0")"),
         "unknown format \"orrery-galaxy\""},
        {"a version without a format", with_head(R"("format_version":"1.0")"), "format_version: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SystemReading r = read_system(c.text);
        if (!c.refusal) {
            ASSERT_TRUE(r.ok()) << r.error.message << "\n" << c.text;
            EXPECT_EQ(difference(s, r.system), "");
        } else {
            ASSERT_FALSE(r.ok()) << c.text;
            EXPECT_NE(r.error.message.find(c.refusal), std::string::npos) << r.error.message;
            // A refused text leaves no planets behind: reading is all or nothing.
            EXPECT_EQ(r.system.planets.size(), 0u);
        }
    }
    // A list's save form of a newer major version names both versions too.
    std::string list = to_saved_json(std::vector<System>{s});
    // The first quoted "1.0", five bytes with its quotes, is replaced by "3.2". The message must
    // name both the text's version and the reader's.
    list.replace(list.find("\"1.0\""), 5, "\"3.2\"");
    const SystemsReading r = read_systems(list);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error.message.find("3.2"), std::string::npos) << r.error.message;
    EXPECT_NE(r.error.message.find("1.0"), std::string::npos) << r.error.message;
}

// A text that is not a system: the message names the field and the place,
// and nothing is half read.
TEST(ReadJson, BadInputIsRefusedWithItsFieldAndPosition) {
    const System s = make_system(42);
    const std::string good = to_json(s);
    // good with the first `from` replaced by `to`.
    const auto edit = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    const std::string first_planet = "\"planets\":[{";
    // Offset of the '{' that opens the first planet. The case offsets count from it: +10 for
    // number's value and +19 for kind's.
    const std::size_t planet_at = good.find(first_planet) + first_planet.size() - 1;
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // a part of the message
        std::size_t offset;   // where the fault is; npos: not checked
    };
    // npos in a case's offset means the position is not checked.
    const std::size_t any = std::string::npos;
    // Offsets are byte positions in the text: in {"seed":42 the brace is 0, the quoted name 1 to 6
    // and ':' 7, so seed's value starts at 8. A duplicate "seed" begins at 11, after "42,"; a
    // stray digit after the 0 of 042 is at 9.
    const Case cases[] = {
        {"truncated in a number", good.substr(0, good.find("\"mass\":") + 9), "planets[0].mass: ", any},
        {"truncated after a comma", good.substr(0, good.find(",\"star\"") + 1), "the end of the text", any},
        {"truncated in a string", good.substr(0, good.find("\"kind\":\"r") + 9), "the text ends inside a string",
         any},
        {"empty", "", "expected a system (an object), found the end of the text", 0},
        {"not an object", "42", "expected a system (an object), found the number 42", 0},
        {"seed as a string", edit("\"seed\":42", "\"seed\":\"42\""), "seed: expected a whole number, found a string",
         8},
        {"seed too large", edit("\"seed\":42", "\"seed\":4294967296"), "seed: 4294967296 is out of range", 8},
        {"seed negative", edit("\"seed\":42", "\"seed\":-1"), "seed: -1 is out of range: expected 0 to 4294967295",
         8},
        {"seed with a fraction", edit("\"seed\":42", "\"seed\":42.0"), "seed: expected a whole number, found 42.0",
         8},
        {"seed huge", edit("\"seed\":42", "\"seed\":" + std::string(400, '9')), "seed: 9999", 8},
        {"star missing", edit("\"star\":", "\"stars\":"), "stars: unknown field", any},
        {"star field missing", edit("\"age\":", "\"aged\":"), "star.aged: unknown field", any},
        {"star field mistyped", edit("\"age\":", "\"age\":true,\"x\":"),
         "star.age: expected a number or null, found true", any},
        {"planet field missing", edit(",\"albedo\":", ",\"x\":"), "planets[0].x: unknown field", any},
        {"planet kind unknown", edit("\"kind\":\"rocky\"", "\"kind\":\"icy\""),
         "planets[0].kind: expected \"rocky\" or \"gas giant\", found \"icy\"", planet_at + 19},
        {"planet kind contradicts is_gas_giant", edit("\"kind\":\"rocky\"", "\"kind\":\"gas giant\""),
         "planets[0].kind: \"gas giant\" contradicts is_gas_giant 0", planet_at + 19},
        {"flag out of range", edit("\"is_gas_giant\":0", "\"is_gas_giant\":2"),
         "planets[0].is_gas_giant: 2 is out of range: expected 0 or 1", any},
        {"orbit zone out of range", edit("\"orbit_zone\":1", "\"orbit_zone\":4"),
         "planets[0].orbit_zone: 4 is out of range", any},
        {"integer field as a real", edit("\"axial_tilt\":", "\"axial_tilt\":1.5,\"y\":"),
         "planets[0].axial_tilt: expected a whole number, found 1.5", any},
        {"integer field null", edit("\"axial_tilt\":", "\"axial_tilt\":null,\"y\":"),
         "planets[0].axial_tilt: expected a whole number, found null", any},
        {"number out of place", edit("\"number\":1", "\"number\":2"),
         "planets[0].number: expected 1, the planet's place in the list from 1, found 2", planet_at + 10},
        {"a gas giant's surface with a value", edit("\"surface_gravity\":null", "\"surface_gravity\":1.0"),
         "surface_gravity: a gas giant has no surface: expected null, found a number", any},
        {"a number beyond a double", edit("\"mass\":", "\"mass\":1e400,\"z\":"),
         "planets[0].mass: \"1e400\" is beyond", any},
        {"a number too small for a double", edit("\"mass\":", "\"mass\":1e-400,\"z\":"),
         "planets[0].mass: \"1e-400\"", any},
        {"a number with a plus", edit("\"seed\":42", "\"seed\":+42"), "seed: expected a whole number, found '+'", 8},
        {"a number with a leading zero", edit("\"seed\":42", "\"seed\":042"), "expected ',' or '}' after a field", 9},
        {"a number without digits after the point", edit("\"seed\":42", "\"seed\":42."),
         "seed: a number is malformed: \"42.\"", 8},
        {"NaN spelt out", edit("\"age\":", "\"age\":NaN,\"x\":"), "star.age: expected a number or null, found 'N'",
         any},
        {"a duplicate field", edit("\"seed\":42", "\"seed\":42,\"seed\":43"), "seed: the field appears twice", 11},
        {"a trailing comma", edit("]}", ",]}"), "expected an item after ','", any},
        {"a trailing comma in an object", edit("}]", ",}]"), "expected a field name in quotes after ','", any},
        {"text after the system", good + " x", "expected the end of the text after the system, found 'x'",
         good.size() + 1},
        {"a NUL byte", edit("\"seed\"", std::string("\0\"seed\"", 7)), "found byte 0x00", 1},
        {"a NUL inside a name", edit("\"seed\"", std::string("\"se\0ed\"", 7)), "a control character (byte 0x00)", 4},
        {"invalid UTF-8", edit("\"kind\":\"rocky\"", "\"kind\":\"r\xc3\x28ky\""), "invalid UTF-8 (byte 0x28)",
         planet_at + 22},
        {"an overlong UTF-8 form", edit("\"kind\":\"rocky\"", "\"kind\":\"\xc0\xafky\""), "invalid UTF-8 (byte 0xc0)",
         any},
        {"a lone surrogate escape", edit("\"kind\":\"rocky\"", "\"kind\":\"\\ud800\""), "half of a surrogate pair",
         any},
        {"a bad escape", edit("\"kind\":\"rocky\"", "\"kind\":\"\\q\""), "an unknown escape", any},
        {"single quotes", edit("\"seed\"", "'seed'"), "expected a field name in quotes or '}', found '''", 1},
        {"a comment", "// save\n" + good, "expected a system (an object), found '/'", 0},
        {"planets not a list", edit("\"planets\":[", "\"planets\":{\"a\":["),
         "planets: expected a list of planets, found an object", any},
        {"a planet not an object", edit("\"planets\":[", "\"planets\":[7,"),
         "planets[0]: expected a planet (an object), found the number 7", any},
    };
    // Each bad text must be refused with the message part, and where given with the offset both in
    // the error and as "(offset N)" in its text. The system must stay default with seed 0 and no
    // planets, and system_from_json must throw invalid_argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SystemReading r = read_system(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
        if (c.offset != any) {
            EXPECT_EQ(r.error.offset, c.offset) << r.error.message;
            EXPECT_NE(r.error.message.find("(offset " + std::to_string(c.offset) + ")"), std::string::npos)
                << r.error.message;
        }
        EXPECT_EQ(r.system.seed, 0u);
        EXPECT_TRUE(r.system.planets.empty());
        EXPECT_THROW(system_from_json(c.text), std::invalid_argument);
    }

    // Missing fields, each in turn, named with their object.
    for (const PlanetField& f : PLANET_FIELDS) {
        // The search starts at the first planet's brace, so only that planet loses the field.
        std::string t = good;
        const std::size_t at = t.find(std::string("\"") + f.name + "\":", planet_at);
        // Values here are numbers, null or strings without commas, so the next ',' or '}' ends the
        // value.
        const std::size_t end = t.find_first_of(",}", at);
        t.erase(at - 1, end - at + 1);  // with the comma before it
        const SystemReading r = read_system(t);
        ASSERT_FALSE(r.ok()) << f.name;
        EXPECT_NE(r.error.message.find(std::string("planets[0].") + f.name + ": missing"), std::string::npos)
            << r.error.message;
        // A missing field is reported at the opening brace of the object that lacks it, not at the
        // end of the text.
        EXPECT_EQ(r.error.offset, planet_at) << r.error.message;
    }
}

// Lines and columns count from 1, the column in bytes; a list names its item.
TEST(ReadJson, PositionsInLinesAndLists) {
    const std::string a = to_json(make_system(3)), b = to_json(make_system(4));
    std::string bad = b;
    // Replaces the 8 bytes "\"seed\":4" so the seed's value becomes the letter x.
    bad.replace(bad.find("\"seed\":4"), 8, "\"seed\":x");
    // The fault is on the third line. Its offset is two lines of a plus their two newlines, then 8
    // bytes into the line; the column is 9 because columns count from 1.
    const SystemsReading lines = read_systems(a + "\n" + a + "\n" + bad + "\n");
    ASSERT_FALSE(lines.ok());
    EXPECT_EQ(lines.error.line, 3u);
    EXPECT_EQ(lines.error.column, 9u);
    EXPECT_EQ(lines.error.field, "seed");
    EXPECT_EQ(lines.error.message.rfind("line 3, column 9 (offset " + std::to_string(2 * a.size() + 2 + 8) +
                                            "): seed: expected a whole number, found 'x'",
                                        0),
              0u)
        << lines.error.message;
    // Even the two good lines before the fault are not returned.
    EXPECT_TRUE(lines.systems.empty());

    const SystemsReading array = read_systems("[\n" + a + ",\n" + bad + "\n]");
    ASSERT_FALSE(array.ok());
    EXPECT_EQ(array.error.field, "[1].seed");
    EXPECT_EQ(array.error.line, 3u);

    // In the lines form, a line holding an array is refused at its first byte.
    const SystemsReading not_objects = read_systems(a + "\n[1]\n");
    ASSERT_FALSE(not_objects.ok());
    EXPECT_NE(not_objects.error.message.find("line 2, column 1"), std::string::npos) << not_objects.error.message;
    // The throwing reader refuses an array whose item is not an object.
    EXPECT_THROW(systems_from_json("[1]"), std::invalid_argument);
}

// Hostile texts: deep nesting, long runs, large texts. Each is refused (or
// read) quickly and without a crash.
TEST(ReadJson, HostileTextsAreRefusedCleanly) {
    const System s = make_system(42);
    std::string head = to_saved_json(s);
    // The first quoted "1.0" is the format version; raising it to 1.1 makes the reader skip
    // unknown fields, so only nesting and size limits can refuse these texts.
    head.replace(head.find("\"1.0\""), 5, "\"1.1\"");  // a newer minor version: unknown fields are passed over
    // Extra fields are inserted just before "seed", inside the top object.
    const std::size_t open = head.find("\"seed\"");

    std::string deep = head;
    deep.insert(open, "\"future\":" + std::string(100000, '[') + std::string(100000, ']') + ",");
    // 100,000 nested arrays must be refused at the depth limit, with the path down to the deep
    // element, rather than by exhausting the stack.
    const SystemReading nested = read_system(deep);
    ASSERT_FALSE(nested.ok());
    EXPECT_NE(nested.error.message.find("future[0][0]"), std::string::npos);
    EXPECT_NE(nested.error.message.find("nesting deeper than 64 levels"), std::string::npos) << nested.error.message;
    // Bare runs of a million brackets or braces are refused as well.
    EXPECT_FALSE(read_systems(std::string(1000000, '[')).ok());
    EXPECT_FALSE(read_system(std::string(1000000, '{')).ok());

    // Nesting within the limit in a field a newer version added is passed over.
    std::string shallow = head;
    // 60 levels stay inside the 64-level limit, so the unknown field is skipped and the system is
    // read.
    shallow.insert(open, "\"future\":" + std::string(60, '[') + std::string(60, ']') + ",");
    EXPECT_TRUE(read_system(shallow).ok()) << read_system(shallow).error.message;

    // A long string, a long number and many planets.
    std::string long_string = head;
    // A 10-million-byte string in a skipped field does not stop the read.
    long_string.insert(open, "\"future\":\"" + std::string(10000000, 'a') + "\",");
    EXPECT_TRUE(read_system(long_string).ok());
    std::string long_number = to_json(s);
    // The insertion goes before the existing digits of mass, so the text reads 0.000…1e100000
    // followed by those digits.
    long_number.replace(long_number.find("\"mass\":") + 7, 0, "0." + std::string(100000, '0') + "1e100000");
    EXPECT_FALSE(read_system(long_number).ok());  // the original digits follow the exponent: malformed

    System crowded = s;
    // 20,000 copies of the first planet give one very large system.
    crowded.planets.resize(20000, s.planets[0]);
    std::string many = to_json(crowded);
    // Numbered in place, as the writer numbers them.
    const System back = system_from_json(many);
    EXPECT_EQ(back.planets.size(), 20000u);
    EXPECT_EQ(difference(crowded, back), "");

    // Only white space between lines.
    EXPECT_FALSE(read_systems(to_json(s) + "\x1a").ok());
    // A leading UTF-8 byte-order mark is not white space and is refused.
    EXPECT_FALSE(read_systems(std::string("\xef\xbb\xbf") + to_json(s)).ok());  // a byte-order mark
}

}  // namespace
}  // namespace orrery::testing
