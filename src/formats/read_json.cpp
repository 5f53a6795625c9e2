// Systems read back from their JSON. A small strict reader of its own rather
// than a general JSON library: it knows the byte where each fault is, reads
// every number through the one decimal reader the writers' text is made for
// (so a number comes back as the exact double that was written), and maps the
// text straight onto the record as it goes, so that a catalogue of any length
// needs no more memory than its systems.
#include <orrery/read.h>

#include <orrery/fields.h>
#include <orrery/version.h>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "text/decimal.h"

namespace orrery {

namespace {

// Deeper than any system needs (a list, a system, its planets, a planet),
// with room for what a newer minor version may nest in fields this reader
// ignores; the limit keeps hostile nesting from exhausting the stack.
constexpr int MAX_DEPTH = 64;

// Where a value sits in the document, made into text only when a fault is
// reported: "planets[2].mass".
struct Path {
    // Each Path lives on the stack of the reading call that made it with field() or item(), and
    // points at its caller's Path. A parent must therefore outlive every child built from it,
    // which is why the readers keep each `here` and `item` as a local while they read below it.
    const Path* parent = nullptr;
    std::string_view name;  // a field's name; empty for an item of a list
    // Only an item of a list uses the index. A field's Path leaves it at 0, and text() never reads
    // it when the name is set.
    std::size_t index = 0;

    Path field(std::string_view n) const { return Path{this, n, 0}; }
    Path item(std::size_t i) const { return Path{this, {}, i}; }
    // Built from the root down by recursion. The root has no name and no parent, so it adds
    // nothing. For root → "planets" → item 2 → "mass" this gives "planets" then "planets[2]" then
    // "planets[2].mass". An item of the root alone gives "[0]".
    std::string text() const {
        std::string head = parent ? parent->text() : std::string();
        if (!name.empty()) {
            if (!head.empty()) head += '.';
            head.append(name);
        } else if (parent) {
            head += "[" + std::to_string(index) + "]";
        }
        return head;
    }
};

// A fault found while reading; becomes the ReadError.
struct Fault {
    std::size_t offset;
    std::string field;
    std::string what;
};

// Shows a value in a message between quotes. At most 40 bytes are kept, and "..." is added when
// more were cut. Control bytes and DEL are written as \xNN (a tab becomes \x09), so a message
// never carries raw control characters.
std::string quoted(std::string_view s) {
    constexpr std::size_t most = 40;
    std::string out = "\"";
    for (char c : s.substr(0, most)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    if (s.size() > most) out += "...";
    return out + "\"";
}

// A number's text as a message shows it: a long one cut short.
std::string shown(std::string_view n) {
    constexpr std::size_t most = 40;
    return n.size() > most ? std::string(n.substr(0, most)) + "..." : std::string(n);
}

// The text as JSON tokens, with the position of each.
class Text {
public:
    // Only a view is kept. The caller's text must stay alive for as long as this Text is read.
    explicit Text(std::string_view s) : s_(s) {}

    // The byte offset of the next unread byte. It is public because Reader saves, moves and
    // restores it directly, as format_of does to read ahead.
    std::size_t pos = 0;

    // The path is turned into text only here, so the many Paths built on the way cost nothing
    // until a fault is found.
    [[noreturn]] void fail(std::size_t at, const Path& path, std::string what) const {
        throw Fault{at, path.text(), std::move(what)};
    }

    // Only JSON's four white space bytes are passed over. Any other byte, such as a form feed,
    // stops here and is reported by whoever reads next.
    void skip_space() {
        while (pos < s_.size() && (s_[pos] == ' ' || s_[pos] == '\t' || s_[pos] == '\n' || s_[pos] == '\r')) ++pos;
    }
    bool at_end() {
        skip_space();
        return pos == s_.size();
    }
    // The next byte after white space; -1 at the end of the text.
    int peek() {
        skip_space();
        // The byte is cast through unsigned char so that bytes above 0x7f give 128 to 255. They
        // then never collide with -1, the end marker, or go negative when found() indexes its
        // table.
        return pos < s_.size() ? static_cast<unsigned char>(s_[pos]) : -1;
    }

    // What stands at the position, for "found ..." in a message.
    std::string found() {
        // Only describes what is next; it never moves pos. A number is shown by its text even when
        // that text is malformed, because number_text returns the bad prefix, and only the first
        // 40 bytes of it are kept.
        const int c = peek();
        if (c < 0) return "the end of the text";
        if (c == '"') return "a string";
        if (c == '{') return "an object";
        if (c == '[') return "a list";
        if (c == '-' || (c >= '0' && c <= '9')) return "the number " + shown(number_text());
        if (starts("true")) return "true";
        if (starts("false")) return "false";
        if (starts("null")) return "null";
        if (c >= 0x21 && c < 0x7f) return std::string("'") + char(c) + "'";
        static const char digits[] = "0123456789abcdef";
        // A byte that is not printable ASCII is named by its value, for example "byte 0xc3", so
        // that no raw byte goes into the message.
        return std::string("byte 0x") + digits[c >> 4] + digits[c & 15];
    }

    // No white space is skipped here. substr clamps at the end of the text, so near the end the
    // comparison simply fails.
    bool starts(std::string_view word) const { return s_.substr(pos, word.size()) == word; }

    // The literal word at the position, if it is there.
    bool take(std::string_view word) {
        skip_space();
        if (!starts(word)) return false;
        pos += word.size();
        return true;
    }

    void expect(char c, const Path& path, const char* what) {
        // The position is not moved on failure, so the fault points at the byte that was found
        // instead.
        if (peek() != c) fail(pos, path, std::string("expected ") + what + ", found " + found());
        ++pos;
    }

    // The members of an object, one by one: true and the key with the
    // position after its ':', or false at the closing brace.
    bool next_member(bool& first, std::string& key, std::size_t& key_offset, const Path& path) {
        if (peek() == '}') {
            ++pos;
            return false;  // a '}' right after a comma never gets here: a name is required below
        }
        // A comma is needed only between members. "{,}" falls through to the check below and fails
        // there, while "{\"a\":1,}" fails on the line after the comma.
        if (!first) {
            expect(',', path, "',' or '}' after a field");
            if (peek() != '"') fail(pos, path, "expected a field name in quotes after ',', found " + found());
        }
        first = false;
        if (peek() != '"') fail(pos, path, "expected a field name in quotes or '}', found " + found());
        // Points at the opening quote of the name. Faults such as "the field appears twice" are
        // reported there, rather than at the value.
        key_offset = pos;
        key = string(path);
        expect(':', path.field(key), "':' after the field name");
        return true;
    }

    // The items of a list, one by one: true before each item, false at the
    // closing bracket.
    bool next_item(bool& first, const Path& path) {
        if (peek() == ']') {
            ++pos;
            return false;
        }
        if (!first) {
            expect(',', path, "',' or ']' after an item");
            // "[1,]" is refused here. "[,1]" passes, because the first item needs no comma, and
            // the caller then finds ',' where a value should be.
            if (peek() == ']') fail(pos, path, "expected an item after ',', found ']'");
        }
        first = false;
        return true;
    }

    // A string at the position, its escapes decoded, checked to be UTF-8.
    std::string string(const Path& path) {
        expect('"', path, "a string");
        std::string out;
        for (;;) {
            // Reaching the end of the text before the closing quote fails at the end offset. The
            // text is never read past its size.
            if (pos >= s_.size()) fail(pos, path, "the text ends inside a string");
            const auto c = static_cast<unsigned char>(s_[pos]);
            if (c == '"') {
                ++pos;
                return out;
            }
            // JSON allows no raw byte below 0x20 inside a string; such bytes must be escaped.
            if (c < 0x20) fail(pos, path, "a control character (byte " + hex_byte(c) + ") inside a string");
            if (c == '\\') {
                escape(out, path);
            } else if (c < 0x80) {
                out += char(c);
                ++pos;
            } else {
                // Any byte of 0x80 or above must begin a well-formed UTF-8 sequence. utf8() copies
                // the whole sequence and moves pos past it.
                utf8(out, path);
            }
        }
    }

    // The text of a number at the position, checked against JSON's grammar:
    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::string_view number_text() const {
        // const: only looks ahead. When the grammar breaks, the returned text runs up to and
        // including the offending byte, so well_formed sees a last byte that is not a digit.
        // "1.e5" gives "1.", and "-x" gives "-x". "01" gives just "0", and the '1' is then found
        // by the next read.
        std::size_t p = pos;
        const auto digit = [&](std::size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
        if (p < s_.size() && s_[p] == '-') ++p;
        // At the very end of the text, a lone "-" gives substr(pos, 2), which is clamped to "-".
        // That is why well_formed separately refuses a one-byte "-".
        if (!digit(p)) return s_.substr(pos, p + 1 - pos);
        if (s_[p] == '0') {
            ++p;
        } else {
            while (digit(p)) ++p;
        }
        if (p < s_.size() && s_[p] == '.') {
            if (!digit(p + 1)) return s_.substr(pos, p + 1 - pos);
            ++p;
            while (digit(p)) ++p;
        }
        if (p < s_.size() && (s_[p] == 'e' || s_[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
            // An exponent with no digits, such as "1e+" followed by a space, returns "1e+ "
            // including the space, which well_formed then rejects.
            if (!digit(q)) return s_.substr(pos, q + 1 - pos);
            while (digit(q)) ++q;
            p = q;
        }
        return s_.substr(pos, p - pos);
    }

    // A number's text, taken.
    std::string_view number(const Path& path) {
        skip_space();
        const std::string_view n = number_text();
        // The fault points at the start of the number, since number_text has not moved pos.
        if (!well_formed(n)) fail(pos, path, "a number is malformed: " + quoted(n));
        pos += n.size();
        return n;
    }

    // Passes over one value of any kind, checking it.
    void skip_value(const Path& path, int depth) {
        // Only this function follows the text's nesting to any depth. The reader's own objects
        // nest to a fixed depth, so this check alone bounds the recursion on hostile input.
        if (depth > MAX_DEPTH) fail(pos, path, "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
        const int c = peek();
        if (c == '{') {
            ++pos;
            bool first = true;
            std::string key;
            std::size_t key_offset;
            while (next_member(first, key, key_offset, path)) skip_value(path.field(key), depth + 1);
        } else if (c == '[') {
            ++pos;
            bool first = true;
            std::size_t i = 0;
            while (next_item(first, path)) skip_value(path.item(i++), depth + 1);
        } else if (c == '"') {
            string(path);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number(path);
        } else if (!take("true") && !take("false") && !take("null")) {
            fail(pos, path, "expected a value, found " + found());
        }
    }

private:
    std::string_view s_;

    static std::string hex_byte(unsigned c) {
        static const char digits[] = "0123456789abcdef";
        return std::string("0x") + digits[c >> 4] + digits[c & 15];
    }

    // Given what number_text returns, a number is well formed exactly when its last byte is a
    // digit and it is not a bare "-" at the end of the text.
    static bool well_formed(std::string_view n) {
        if (n.empty()) return false;
        const char last = n.back();
        return last >= '0' && last <= '9' && !(n.size() == 1 && n[0] == '-');
    }

    unsigned hex4(const Path& path) {
        if (pos + 4 > s_.size()) fail(pos, path, "the text ends inside a \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos + i];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                fail(pos + i, path, "a \\u escape needs four hexadecimal digits");
        }
        pos += 4;
        return v;
    }

    // The usual UTF-8 encoding by range. For example, U+00E9 becomes 0xC3 0xA9. The four-byte
    // branch is reached only from a surrogate pair, so cp is at most U+10FFFF.
    static void append_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xc0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += char(0xe0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        } else {
            out += char(0xf0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3f));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        }
    }

    void escape(std::string& out, const Path& path) {
        // The backslash's offset. Faults about the escape as a whole point there.
        const std::size_t at = pos;
        ++pos;
        if (pos >= s_.size()) fail(pos, path, "the text ends inside a string");
        const char c = s_[pos++];
        switch (c) {
            case '"': out += '"'; return;
            case '\\': out += '\\'; return;
            case '/': out += '/'; return;
            case 'b': out += '\b'; return;
            case 'f': out += '\f'; return;
            case 'n': out += '\n'; return;
            case 'r': out += '\r'; return;
            case 't': out += '\t'; return;
            case 'u': break;
            default: fail(at, path, "an unknown escape in a string: \\" + std::string(1, c));
        }
        unsigned cp = hex4(path);
        if (cp >= 0xdc00 && cp <= 0xdfff) fail(at, path, "a \\u escape is half of a surrogate pair");
        if (cp >= 0xd800 && cp <= 0xdbff) {
            if (!starts("\\u")) fail(at, path, "a \\u escape is half of a surrogate pair");
            pos += 2;
            const unsigned low = hex4(path);
            if (low < 0xdc00 || low > 0xdfff) fail(at, path, "a \\u escape is half of a surrogate pair");
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
        }
        append_utf8(out, cp);
    }

    // One character of UTF-8 beyond ASCII, checked: no overlong forms, no
    // surrogates, nothing beyond U+10FFFF.
    void utf8(std::string& out, const Path& path) {
        // Past the end of the text, the lambda gives 0. That fails the continuation check, so a
        // sequence cut short is reported at the end offset.
        const auto byte = [&](std::size_t i) { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0u; };
        const unsigned c = byte(pos);
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xbf;
        // Lead bytes 0x80 to 0xc1 and 0xf5 and above are refused outright. The limits narrowed for
        // 0xe0, 0xed, 0xf0 and 0xf4 apply only to the second byte. They rule out overlong forms,
        // surrogates (0xed 0xa0 and up) and code points beyond U+10FFFF.
        if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            if (c == 0xe0) low = 0xa0;
            if (c == 0xed) high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            if (c == 0xf0) low = 0x90;
            if (c == 0xf4) high = 0x8f;
        } else {
            fail(pos, path, "invalid UTF-8 (byte " + hex_byte(c) + ")");
        }
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned b = byte(pos + i);
            const bool ok = i == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xbf);
            if (!ok) fail(pos + i, path, "invalid UTF-8 (byte " + hex_byte(b) + ")");
        }
        // Valid input bytes are copied as they are, with no re-encoding.
        out.append(s_.substr(pos, length));
        pos += length;
    }
};

// A fault in the save form's own fields, found while reading them ahead.
struct HeadFault {
    // A separate type, so that format_of can tell a fault in the save form's own fields, which it
    // reports, from a syntax fault, which it defers.
    Fault fault;
};

// The save form's format and version, as a document names them.
struct Format {
    bool saved = false;  // "format" is given
    bool list = false;   // "orrery-systems"
    // When a document names no version, these defaults equal this reader's own, so a bare object
    // is read strictly and unknown fields are faults.
    int major = SAVE_FORMAT_MAJOR;
    int minor = SAVE_FORMAT_MINOR;
};

std::string version_text(int major, int minor) { return std::to_string(major) + "." + std::to_string(minor); }

// What a reader does with a field it does not know: a newer minor version
// may add fields, which it passes over; otherwise an unknown field is a
// fault, most likely a misspelt name.
struct Context {
    bool ignore_unknown = false;
};

// Unknown fields are ignored only for the same major version with a newer minor. For example, with
// this reader at 1.0, "1.3" ignores them, while "1.0" and "2.0" do not.
Context context_of(const Format& f) { return Context{f.major == SAVE_FORMAT_MAJOR && f.minor > SAVE_FORMAT_MINOR}; }

// "1.0": two whole numbers of at most nine digits.
bool parse_version(std::string_view v, int& major, int& minor) {
    const std::size_t dot = v.find('.');
    if (dot == std::string_view::npos) return false;
    const auto whole = [](std::string_view s, int& out) {
        // Nine digits at most, so the sum can never exceed 999999999 and never overflows an int.
        // "1.2.3" fails because its minor part "2.3" has a dot.
        if (s.empty() || s.size() > 9) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        out = 0;
        for (char c : s) out = out * 10 + (c - '0');
        return true;
    };
    return whole(v.substr(0, dot), major) && whole(v.substr(dot + 1), minor);
}

// The planet fields whose whole numbers have a narrower range than an int's.
struct IntegerRange {
    const char* name;
    long long low, high;
};
constexpr IntegerRange INTEGER_RANGES[] = {{"is_gas_giant", 0, 1},
                                           {"orbit_zone", 1, 3},
                                           {"in_resonance", 0, 1},
                                           {"runaway_greenhouse", 0, 1}};

IntegerRange range_of(const char* name) {
    for (const IntegerRange& r : INTEGER_RANGES)
        if (std::string_view(r.name) == name) return r;
    // Any integer field not listed is limited only to the range of an int, so whole() refuses
    // values that static_cast<int> could not hold.
    return {name, INT_MIN, INT_MAX};
}

// What a gas giant's surface value is in the model, which the writer writes
// as null: its cloud and ice cover are left at 0, the rest mark "not
// applicable" with HUGE_VALUE.
double gas_giant_surface_value(std::string_view name) {
    return name == "cloud_cover" || name == "ice_cover" ? 0.0 : HUGE_VALUE;
}

// sizeof of the whole array divided by that of one element. This works only while PLANET_FIELDS is
// an array, not a pointer.
constexpr std::size_t PLANET_FIELD_COUNT = sizeof PLANET_FIELDS / sizeof PLANET_FIELDS[0];
constexpr std::size_t STAR_FIELD_COUNT = sizeof STAR_FIELDS / sizeof STAR_FIELDS[0];

class Reader {
public:
    explicit Reader(std::string_view text) : t(text) {}

    // Public so that the guard and the readers share a single position. Every read method moves
    // it.
    Text t;

    // The save form's fields, read ahead; a fault in them is a HeadFault.
    void scan_head(bool& first, std::string& key, std::size_t& key_offset, const Path& path, std::string& format,
                   std::string& version, std::size_t& format_offset, std::size_t& version_offset, bool& has_format,
                   bool& has_version, bool& has_library) {
        // Reads the whole object. The three save form fields are kept, and every other value is
        // passed over with full checking. A syntax fault anywhere throws a plain Fault, which
        // format_of ignores.
        while (t.next_member(first, key, key_offset, path)) {
            const Path here = path.field(key);
            if (key == "format" || key == "format_version" || key == "library_version") {
                // A save form field that is not a string is a fault of the save form itself, so it
                // is reported now rather than deferred.
                if (t.peek() != '"') throw HeadFault{{t.pos, here.text(), "expected a string, found " + t.found()}};
                const std::size_t at = t.pos;
                std::string value = t.string(here);
                bool& seen = key == "format" ? has_format : key == "format_version" ? has_version : has_library;
                // The duplicate is found only after its value has been read. It is reported at the
                // second name. For library_version only its presence matters, so its value is
                // dropped.
                if (seen) throw HeadFault{{key_offset, here.text(), "the field appears twice"}};
                seen = true;
                if (key == "format") format = std::move(value), format_offset = at;
                if (key == "format_version") version = std::move(value), version_offset = at;
            } else {
                t.skip_value(here, 1);
            }
        }
    }

    // The save form's three fields of the object at the position, read
    // ahead of the rest so that the version is known before any other
    // field; the position is left where it was.
    Format format_of(const Path& path) {
        // start is the position before white space, which is restored afterwards. object_offset is
        // that of the '{', which is used for "missing" faults.
        const std::size_t start = t.pos;
        const std::size_t object_offset = (t.skip_space(), t.pos);
        t.expect('{', path, "an object");
        bool first = true;
        std::string key;
        std::size_t key_offset = 0;
        std::string format, version;
        std::size_t format_offset = 0, version_offset = 0;
        bool has_format = false, has_version = false, has_library = false;
        // A fault of the text itself is left for the full reading to find
        // and report in its order; what was seen before it stands.
        try {
            scan_head(first, key, key_offset, path, format, version, format_offset, version_offset, has_format,
                      has_version, has_library);
        } catch (const HeadFault& h) {
            // A handler of this try cannot catch what another of its handlers throws, so this
            // Fault goes to the caller and is not swallowed by the next clause.
            throw h.fault;
        } catch (const Fault&) {
        }
        // Reading ahead leaves no trace: the full reading starts again from the same byte.
        t.pos = start;

        Format f;
        if (!has_format) return f;  // a bare object; any version field in it is unknown
        f.saved = true;
        if (format == SAVED_SYSTEMS_FORMAT) {
            f.list = true;
        } else if (format != SAVED_SYSTEM_FORMAT) {
            t.fail(format_offset, path.field("format"),
                   "unknown format " + quoted(format) + "; expected \"" + SAVED_SYSTEM_FORMAT + "\" or \"" +
                       SAVED_SYSTEMS_FORMAT + "\"");
        }
        if (!has_version) t.fail(object_offset, path.field("format_version"), "missing");
        // The checks run in a fixed order, and the first failure is reported: format, version
        // presence, version form, major too new, major too old, library_version presence. Any
        // minor version of this major is accepted.
        if (!parse_version(version, f.major, f.minor))
            t.fail(version_offset, path.field("format_version"),
                   "expected a version \"MAJOR.MINOR\" such as \"1.0\", found " + quoted(version));
        const std::string ours = version_text(SAVE_FORMAT_MAJOR, SAVE_FORMAT_MINOR);
        if (f.major > SAVE_FORMAT_MAJOR)
            t.fail(version_offset, path.field("format_version"),
                   "format version " + version + " is newer than this reader's " + ours + " (Orrery " +
                       orrery::version() + " reads format versions " + std::to_string(SAVE_FORMAT_MAJOR) +
                       ".x); read it with a newer Orrery");
        // Majors count up from this reader's own, so a smaller major names no format at all.
        if (f.major < SAVE_FORMAT_MAJOR)
            t.fail(version_offset, path.field("format_version"),
                   "format version " + version + " does not exist: the first is " +
                       version_text(SAVE_FORMAT_MAJOR, 0));
        if (!has_library) t.fail(object_offset, path.field("library_version"), "missing");
        return f;
    }

    // One system object at the position: bare, or the save form of one
    // system (a list's save form is refused: it is not one system).
    System system_item(const Path& path) {
        if (t.peek() != '{') t.fail(t.pos, path, "expected a system (an object), found " + t.found());
        const Format f = format_of(path);
        if (f.list)
            t.fail(t.pos, path,
                   std::string("this is a list of systems (format \"") + SAVED_SYSTEMS_FORMAT +
                       "\"), not one system; read it as a list");
        // Passing f.saved lets the save form's own fields be passed over, instead of counting as
        // unknown.
        return system_object(path, context_of(f), f.saved);
    }

    // The systems of a list's save form, appended to out.
    void saved_list(const Path& path, std::vector<System>& out) {
        // Called only after the caller has found the list format here. It is read again so that
        // its context can be applied to every system.
        const Format f = format_of(path);
        const Context ctx = context_of(f);
        const std::size_t object_offset = (t.skip_space(), t.pos);
        t.expect('{', path, "an object");
        bool first = true, has_systems = false;
        std::string key;
        std::size_t key_offset = 0;
        while (t.next_member(first, key, key_offset, path)) {
            const Path here = path.field(key);
            if (key == "systems") {
                if (has_systems) t.fail(key_offset, here, "the field appears twice");
                has_systems = true;
                t.expect('[', here, "a list of systems");
                bool first_item = true;
                std::size_t i = 0;
                while (t.next_item(first_item, here)) {
                    const Path item = here.item(i++);
                    if (t.peek() != '{') t.fail(t.pos, item, "expected a system (an object), found " + t.found());
                    // saved is false: a system inside the list is bare, so a format field in it
                    // counts as unknown.
                    out.push_back(system_object(item, ctx, false));
                }
            } else if (key == "format" || key == "format_version" || key == "library_version") {
                // Already checked by format_of; here it is only passed over.
                t.skip_value(here, 1);  // read ahead
            } else {
                unknown(key_offset, here, ctx);
            }
        }
        // Reported at the object's '{', after all members have been read, so faults inside members
        // come first.
        if (!has_systems) t.fail(object_offset, path.field("systems"), "missing");
    }

private:
    // Under a newer minor version the value is still passed over with full checking, so its syntax
    // must be valid.
    void unknown(std::size_t key_offset, const Path& here, const Context& ctx) {
        if (!ctx.ignore_unknown)
            t.fail(key_offset, here,
                   "unknown field (format " + version_text(SAVE_FORMAT_MAJOR, SAVE_FORMAT_MINOR) +
                       " has no such field)");
        t.skip_value(here, 1);
    }

    [[noreturn]] void missing(std::size_t object_offset, const Path& here) { t.fail(object_offset, here, "missing"); }

    // A whole number within [low, high].
    long long whole(const Path& path, long long low, long long high) {
        const int c = t.peek();
        if (c != '-' && !(c >= '0' && c <= '9')) t.fail(t.pos, path, "expected a whole number, found " + t.found());
        const std::size_t at = t.pos;
        const std::string_view n = t.number(path);
        // A whole number must be written without a point or an exponent; "1.0" and "1e2" are
        // refused even though their values are whole.
        if (n.find_first_of(".eE") != std::string_view::npos)
            t.fail(at, path, "expected a whole number, found " + shown(n));
        long long v = 0;
        const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
        // from_chars fails on values beyond long long, and such values get the same "out of range"
        // message. For orbit_zone, 4 gives "4 is out of range: expected 1 to 3".
        if (r.ec != std::errc() || r.ptr != n.data() + n.size() || v < low || v > high) {
            t.fail(at, path,
                   shown(n) + " is out of range: expected " +
                       (low == 0 && high == 1 ? std::string("0 or 1")
                                              : std::to_string(low) + " to " + std::to_string(high)));
        }
        return v;
    }

    // A number or null; null gives false and leaves value untouched.
    bool real_or_null(const Path& path, double& value) {
        const int c = t.peek();
        // A word that starts with 'n' but is not "null" falls through to the fault below, which
        // shows what was found.
        if (c == 'n' && t.take("null")) return false;
        if (c != '-' && !(c >= '0' && c <= '9')) t.fail(t.pos, path, "expected a number or null, found " + t.found());
        const std::size_t at = t.pos;
        const std::string_view n = t.number(path);
        double v = 0.0;
        const std::from_chars_result r = read_decimal(n.data(), n.data() + n.size(), v);
        // Overflow gets its own message. Every other failure, including text that is not wholly
        // consumed, is "malformed".
        if (r.ec == std::errc::result_out_of_range) t.fail(at, path, quoted(n) + " is beyond the range of a double");
        if (r.ec != std::errc() || r.ptr != n.data() + n.size())
            t.fail(at, path, "a number is malformed: " + quoted(n));
        value = v;
        return true;
    }

    // Every star field is a real number. The field table maps each name to a member.
    Star star_object(const Path& path, const Context& ctx) {
        const std::size_t object_offset = (t.skip_space(), t.pos);
        t.expect('{', path, "an object");
        Star star;
        std::array<bool, STAR_FIELD_COUNT> seen{};
        bool first = true;
        std::string key;
        std::size_t key_offset = 0;
        while (t.next_member(first, key, key_offset, path)) {
            const Path here = path.field(key);
            std::size_t k = 0;
            while (k < STAR_FIELD_COUNT && key != STAR_FIELDS[k].name) ++k;
            if (k == STAR_FIELD_COUNT) {
                unknown(key_offset, here, ctx);
                continue;
            }
            if (seen[k]) t.fail(key_offset, here, "the field appears twice");
            seen[k] = true;
            // When the value is null, real_or_null leaves v untouched, so a null star field is
            // stored as NaN.
            double v = std::numeric_limits<double>::quiet_NaN();
            real_or_null(here, v);
            star.*(STAR_FIELDS[k].real) = v;
        }
        for (std::size_t k = 0; k < STAR_FIELD_COUNT; ++k)
            if (!seen[k]) missing(object_offset, path.field(STAR_FIELDS[k].name));
        return star;
    }

    Planet planet_object(const Path& path, std::size_t index, const Context& ctx) {
        const std::size_t object_offset = (t.skip_space(), t.pos);
        t.expect('{', path, "a planet (an object)");
        Planet planet;
        // null records which real fields were null, and offset records where each value began. The
        // fix-ups after the loop need both once the whole object is known.
        std::array<bool, PLANET_FIELD_COUNT> seen{}, null{};
        std::array<std::size_t, PLANET_FIELD_COUNT> offset{};
        bool has_number = false, has_kind = false, gas_giant_kind = false;
        std::size_t kind_offset = 0;
        std::string kind;
        bool first = true;
        std::string key;
        std::size_t key_offset = 0;
        // The search tries the hint first. If the name is not there, the scan starts again from 0,
        // so fields in any order are still found.
        std::size_t hint = 0;  // the writer's order: the next field is most likely the one after the last
        while (t.next_member(first, key, key_offset, path)) {
            const Path here = path.field(key);
            if (key == "number") {
                if (has_number) t.fail(key_offset, here, "the field appears twice");
                has_number = true;
                const std::size_t at = (t.skip_space(), t.pos);
                const long long n = whole(here, INT_MIN, INT_MAX);
                // The number must be the planet's place in the list counted from 1. Item 2 must
                // say 3. The value is checked only and not stored.
                if (n != static_cast<long long>(index) + 1)
                    t.fail(at, here,
                           "expected " + std::to_string(index + 1) +
                               ", the planet's place in the list from 1, found " + std::to_string(n));
                continue;
            }
            if (key == "kind") {
                if (has_kind) t.fail(key_offset, here, "the field appears twice");
                has_kind = true;
                if (t.peek() != '"') t.fail(t.pos, here, "expected \"rocky\" or \"gas giant\", found " + t.found());
                kind_offset = t.pos;
                kind = t.string(here);
                if (kind != "rocky" && kind != "gas giant")
                    t.fail(kind_offset, here, "expected \"rocky\" or \"gas giant\", found " + quoted(kind));
                gas_giant_kind = kind == "gas giant";
                continue;
            }
            std::size_t k = hint < PLANET_FIELD_COUNT && key == PLANET_FIELDS[hint].name ? hint : 0;
            while (k < PLANET_FIELD_COUNT && key != PLANET_FIELDS[k].name) ++k;
            if (k == PLANET_FIELD_COUNT) {
                unknown(key_offset, here, ctx);
                continue;
            }
            hint = k + 1;
            if (seen[k]) t.fail(key_offset, here, "the field appears twice");
            seen[k] = true;
            const PlanetField& f = PLANET_FIELDS[k];
            offset[k] = (t.skip_space(), t.pos);
            if (f.integer) {
                const IntegerRange r = range_of(f.name);
                // Integer fields get their range from INTEGER_RANGES, so is_gas_giant can only be
                // 0 or 1 and the int cast is exact.
                planet.*(f.integer) = static_cast<int>(whole(here, r.low, r.high));
            } else {
                double v = 0.0;
                // A null value leaves v at 0.0 for now. The loop below replaces it once
                // is_gas_giant is known.
                null[k] = !real_or_null(here, v);
                planet.*(f.real) = v;
            }
        }
        // Missing fields are checked in a fixed order: number, kind, then the table's order. Only
        // the first one missing is reported.
        if (!has_number) missing(object_offset, path.field("number"));
        if (!has_kind) missing(object_offset, path.field("kind"));
        for (std::size_t k = 0; k < PLANET_FIELD_COUNT; ++k)
            if (!seen[k]) missing(object_offset, path.field(PLANET_FIELDS[k].name));
        // Checked only after every field is present. kind itself is never stored; it must agree
        // with is_gas_giant.
        if (gas_giant_kind != (planet.is_gas_giant != 0))
            t.fail(kind_offset, path.field("kind"),
                   quoted(kind) + " contradicts is_gas_giant " + std::to_string(planet.is_gas_giant));

        // What the writer wrote null for, as the model held it.
        for (std::size_t k = 0; k < PLANET_FIELD_COUNT; ++k) {
            const PlanetField& f = PLANET_FIELDS[k];
            if (f.integer) continue;
            // For a gas giant, a surface-only field must be null and is given the model's value.
            // For a rocky planet, a null field of any kind becomes NaN.
            if (f.surface_only && planet.is_gas_giant) {
                if (!null[k])
                    t.fail(offset[k], path.field(f.name),
                           "a gas giant has no surface: expected null, found a number");
                planet.*(f.real) = gas_giant_surface_value(f.name);
            } else if (null[k]) {
                planet.*(f.real) = std::numeric_limits<double>::quiet_NaN();
            }
        }
        return planet;
    }

    System system_object(const Path& path, const Context& ctx, bool saved) {
        const std::size_t object_offset = (t.skip_space(), t.pos);
        t.expect('{', path, "a system (an object)");
        System system;
        bool has_seed = false, has_star = false, has_planets = false;
        bool first = true;
        std::string key;
        std::size_t key_offset = 0;
        while (t.next_member(first, key, key_offset, path)) {
            const Path here = path.field(key);
            const auto once = [&](bool& seen) {
                if (seen) t.fail(key_offset, here, "the field appears twice");
                seen = true;
            };
            if (key == "seed") {
                once(has_seed);
                // The range 0 to 4294967295 is exactly that of a uint32_t, so the cast keeps the
                // value.
                system.seed = static_cast<std::uint32_t>(whole(here, 0, 4294967295LL));
            } else if (key == "star") {
                once(has_star);
                system.star = star_object(here, ctx);
            } else if (key == "planets") {
                once(has_planets);
                t.expect('[', here, "a list of planets");
                bool first_item = true;
                std::size_t i = 0;
                while (t.next_item(first_item, here)) {
                    // The list's index is passed along so that each planet's "number" can be
                    // checked against it.
                    system.planets.push_back(planet_object(here.item(i), i, ctx));
                    ++i;
                }
            } else if (saved && (key == "format" || key == "format_version" || key == "library_version")) {
                t.skip_value(here, 1);  // read ahead
            } else {
                unknown(key_offset, here, ctx);
            }
        }
        if (!has_seed) missing(object_offset, path.field("seed"));
        if (!has_star) missing(object_offset, path.field("star"));
        if (!has_planets) missing(object_offset, path.field("planets"));
        return system;
    }

public:
    // Every system of a list text.
    std::vector<System> systems() {
        // Accepts three shapes: a JSON list of systems, each bare or in the single-system save
        // form; the list save form; or JSON lines, meaning objects one after another with only
        // white space between them.
        std::vector<System> out;
        const Path root;
        // Empty text, or text with only white space, is an empty list rather than a fault.
        if (t.at_end()) return out;
        if (t.peek() == '[') {
            ++t.pos;
            bool first = true;
            std::size_t i = 0;
            while (t.next_item(first, root)) {
                const Path item = root.item(i++);
                out.push_back(system_item(item));
            }
            if (!t.at_end()) t.fail(t.pos, root, "expected the end of the text after the list, found " + t.found());
            return out;
        }
        if (t.peek() != '{') t.fail(t.pos, root, "expected systems (objects, or a list), found " + t.found());
        // The head is read here and again in system_item or saved_list. Since format_of restores
        // the position, only the cost is repeated.
        if (format_of(root).list) {
            saved_list(root, out);
            if (!t.at_end()) t.fail(t.pos, root, "expected the end of the text after the list, found " + t.found());
            return out;
        }
        // JSON lines: one system object after another.
        while (!t.at_end()) out.push_back(system_item(root));
        return out;
    }

    System system() {
        const Path root;
        System s = system_item(root);
        // Anything after the one system, even a second object, is a fault.
        if (!t.at_end()) t.fail(t.pos, root, "expected the end of the text after the system, found " + t.found());
        return s;
    }
};

ReadError error_of(std::string_view text, const Fault& f) {
    ReadError e;
    e.offset = f.offset < text.size() ? f.offset : text.size();
    e.line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < e.offset; ++i)
        if (text[i] == '\n') ++e.line, line_start = i + 1;
    e.column = e.offset - line_start + 1;
    e.field = f.field;
    e.message = "line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + " (offset " +
                std::to_string(e.offset) + "): " + (f.field.empty() ? "" : f.field + ": ") + f.what;
    return e;
}

ReadError plain_error(const char* what) {
    ReadError e;
    e.message = what;
    return e;
}

template <class Result, class Read>
Result read_guarded(std::string_view text, Read read) noexcept {
    Result result;
    try {
        Reader reader(text);
        read(reader, result);
    } catch (const Fault& f) {
        // Reset, so that no systems read before the fault are returned alongside the error.
        result = Result();
        // Building the message allocates. If that fails too, a fixed message is used instead.
        try {
            result.error = error_of(text, f);
        } catch (...) {
            result.error = plain_error("out of memory");
        }
    } catch (const std::bad_alloc&) {
        result = Result();
        result.error = plain_error("out of memory");
    } catch (...) {
        result = Result();
        result.error = plain_error("internal fault");
    }
    return result;
}

}  // namespace

SystemReading read_system(std::string_view text) noexcept {
    return read_guarded<SystemReading>(text, [](Reader& r, SystemReading& out) { out.system = r.system(); });
}

SystemsReading read_systems(std::string_view text) noexcept {
    return read_guarded<SystemsReading>(text, [](Reader& r, SystemsReading& out) { out.systems = r.systems(); });
}

System system_from_json(std::string_view text) {
    SystemReading r = read_system(text);
    // The throwing form: the error's message becomes the exception's text. The offset and field
    // are not carried over.
    if (!r.ok()) throw std::invalid_argument(r.error.message);
    return std::move(r.system);
}

std::vector<System> systems_from_json(std::string_view text) {
    SystemsReading r = read_systems(text);
    if (!r.ok()) throw std::invalid_argument(r.error.message);
    return std::move(r.systems);
}

}  // namespace orrery
