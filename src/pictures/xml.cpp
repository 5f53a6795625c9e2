/*
 * Escapes text by walking it as UTF-8, and builds markup by appending tags to one string while a
 * stack holds the names of open elements, so close() needs no tag and finish() can refuse an
 * unbalanced document. open_html_page and close_html_page wrap a page around that writer, and
 * unit_heading_row writes a table header through it. Each open must be matched by one close before
 * finish.
 */
#include "pictures/xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace orrery {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence at s[i] and its code point; 0 if the
// bytes there are not valid UTF-8 (overlong forms and surrogates included).
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::uint32_t& cp) {
    // The cast to unsigned char keeps the masks below working on 0 to 255 rather than on
    // sign-extended values.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    std::size_t len = 0;
    std::uint32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // For lead byte 0xC3: len 2, payload 0x03, min 0x80; a two-byte form giving less than 0x80
        // is overlong.
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid rather than read past the end.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        // Each continuation byte must be 10xxxxxx and adds six bits: C3 A9 gives (0x03 << 6) |
        // 0x29 = 0xE9.
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogate halves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool allowed_in_xml(std::uint32_t cp) {
    // Tab, line feed and carriage return are the only code points below 0x20 that are kept.
    if (cp == 0x9 || cp == 0xA || cp == 0xD) return true;
    if (cp < 0x20) return false;
    return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        std::size_t len = utf8_sequence(text, i, cp);
        // Each bad byte becomes one U+FFFD and i moves by one, so the next byte may still start a
        // valid sequence.
        if (len == 0) {
            out += REPLACEMENT;
            ++i;
            continue;
        }
        // A code point XML forbids is dropped, yet i still moves past all its bytes.
        if (allowed_in_xml(cp)) {
            switch (cp) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&#39;"; break;
                // Other characters, multibyte ones included, are copied byte for byte.
                default: out.append(text.substr(i, len));
            }
        }
        i += len;
    }
    return out;
}

void XmlWriter::start_tag(std::string_view tag, XmlAttrs attrs) {
    out_ += '<';
    out_ += tag;
    // Only values are escaped; names are written as given.
    for (const auto& [name, value] : attrs) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += xml_escape(value);
        out_ += '"';
    }
}

void XmlWriter::open(std::string_view tag, XmlAttrs attrs) {
    start_tag(tag, attrs);
    out_ += ">\n";
    // emplace_back copies the tag into a std::string, so close() never depends on the caller's
    // string_view still being valid.
    stack_.emplace_back(tag);
}

void XmlWriter::empty(std::string_view tag, XmlAttrs attrs) {
    start_tag(tag, attrs);
    out_ += "/>\n";
}

void XmlWriter::element(std::string_view tag, XmlAttrs attrs, std::string_view text) {
    start_tag(tag, attrs);
    out_ += '>';
    out_ += xml_escape(text);
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
}

void XmlWriter::text(std::string_view text) { out_ += xml_escape(text); }

void XmlWriter::raw(std::string_view markup) { out_ += markup; }

void XmlWriter::close() {
    if (stack_.empty()) throw std::logic_error("XmlWriter: close without open");
    out_ += "</";
    out_ += stack_.back();
    out_ += ">\n";
    stack_.pop_back();
}

std::string XmlWriter::finish() {
    if (!stack_.empty()) throw std::logic_error("XmlWriter: element <" + stack_.back() + "> left open");
    // The string is moved out and then cleared, because a moved-from string is left in an
    // unspecified state; the writer can then start afresh.
    std::string s = std::move(out_);
    out_.clear();
    return s;
}

// The pages' icon, inline, so that a page put on a web server never asks
// it for favicon.ico: the star and one planet, in the diagram's colours.
constexpr char PAGE_ICON[] =
    "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'%3E"
    "%3Ccircle cx='10' cy='16' r='8' fill='%23E69F00'/%3E%3Ccircle cx='25' cy='16' r='4' fill='%23009E73'/%3E"
    "%3C/svg%3E";

void open_html_page(XmlWriter& w, std::string_view title, std::string_view style) {
    w.raw("<!DOCTYPE html>\n");
    w.open("html", {{"lang", "en"}, {"xmlns", "http://www.w3.org/1999/xhtml"}});
    w.open("head");
    w.empty("meta", {{"charset", "utf-8"}});
    w.empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
    w.element("title", {}, title);
    w.empty("link", {{"rel", "icon"}, {"href", PAGE_ICON}});
    w.open("style");
    w.raw(style);
    w.close();
    // These two calls close <style> and then <head>, leaving <html> open.
    w.close();
}

std::string close_html_page(XmlWriter& w, std::string_view made_by) {
    if (!made_by.empty()) w.element("footer", {}, "Made by " + std::string(made_by) + ".");
    while (!w.all_closed()) w.close();
    return w.finish();
}

void unit_heading_row(XmlWriter& w, std::initializer_list<UnitHeading> headings) {
    w.open("thead");
    w.open("tr");
    for (const UnitHeading& h : headings) {
        if (h.text)
            w.open("th", {{"scope", "col"}, {"class", "text"}});
        else
            w.open("th", {{"scope", "col"}});
        w.text(h.name);
        // The unit is written only when its first character is not NUL, so unit must never be
        // null.
        if (*h.unit) w.element("span", {{"class", "unit"}}, h.unit);
        w.close();
    }
    w.close();
    w.close();
}

}  // namespace orrery
