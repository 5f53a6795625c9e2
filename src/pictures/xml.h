// A small writer for SVG and HTML text. Whatever a system or a user supplies
// (numbers, labels, paths) goes through escaping here, so no value can break
// the markup a browser or an image viewer has to read.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/fixed_decimals.h"  // svg_num and fixed, which every drawing writes

namespace orrery {

// Text made safe for element content and for attribute values in double
// quotes: & < > " ' become entities, characters XML 1.0 forbids (most C0
// controls) are dropped, and bytes that are not UTF-8 become U+FFFD.
std::string xml_escape(std::string_view text);

// Attribute list: names are literals of this program, values are escaped.
using XmlAttrs = std::initializer_list<std::pair<std::string_view, std::string>>;

class XmlWriter {
public:
    // <tag a="v">, kept open until close().
    void open(std::string_view tag, XmlAttrs attrs = {});
    // <tag a="v"/> (SVG shapes; HTML void elements such as meta).
    void empty(std::string_view tag, XmlAttrs attrs = {});
    // <tag a="v">text</tag>.
    void element(std::string_view tag, XmlAttrs attrs, std::string_view text);
    // Escaped text content.
    void text(std::string_view text);
    // Markup that is already complete and well formed (e.g. an inline SVG).
    void raw(std::string_view markup);
    void close();
    // All elements closed; returns the document and empties the writer.
    std::string finish();
    bool all_closed() const { return stack_.empty(); }

private:
    void start_tag(std::string_view tag, XmlAttrs attrs);
    std::string out_;
    std::vector<std::string> stack_;
};

// Starts a self-contained HTML page: doctype, <html>, and a <head> with the
// character set, a viewport for phones, the title and an inline style sheet.
// Leaves <html> open for the body.
void open_html_page(XmlWriter& w, std::string_view title, std::string_view style);

// Ends the page: where made_by names a command, a footer in the element open
// last, "Made by <made_by>."; then that element and every one still open
// around it, <html> the last. Returns the page.
std::string close_html_page(XmlWriter& w, std::string_view made_by);

// The heading row of a table, in its <thead>: each column's name and, on a
// line of its own, its unit (none where unit is empty). Text columns are set
// flush left, numbers flush right.
struct UnitHeading {
    const char* name;
    const char* unit = "";
    bool text = false;
};
void unit_heading_row(XmlWriter& w, std::initializer_list<UnitHeading> headings);

}  // namespace orrery
