// The escaping XML writer every picture and page is written with: whatever a
// system or a user supplies comes out as markup a strict parser reads back.
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "pictures/xml.h"
#include "picture_tools.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

// Each pair is an input and the exact text xml_escape must give for it.
TEST(PicturesXml, EscapesMarkupAndDropsWhatXmlForbids) {
    // Text that already looks like an entity is escaped again, so "&amp;" gives "&amp;amp;". Tab,
    // newline and carriage return stay, while other control bytes are dropped. The input holding a
    // NUL is built with its length, 13, so it does not end at that NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"Tom & \"Jerry\" 's", "Tom &amp; &quot;Jerry&quot; &#39;s"},
        {"&amp;", "&amp;amp;"},
        {"]]>", "]]&gt;"},
        {"tab\tnew\nline\rcr", "tab\tnew\nline\rcr"},
        {std::string("nul\0bell\x07"
                     "esc\x1B",
                     13),
         "nulbellesc"},
        {"\xC2\xB0"
         "C \xE2\x80\x94 \xF0\x9F\x8C\x8D",
         "\xC2\xB0"
         "C \xE2\x80\x94 \xF0\x9F\x8C\x8D"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x80", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"nonchar \xEF\xBF\xBF", "nonchar "},
    };
    // Streaming the input names the failing case.
    for (const auto& [in, out] : cases) EXPECT_EQ(xml_escape(in), out) << in;
}

TEST(PicturesXml, EscapedTextReadsBackThroughARealParser) {
    REQUIRE_TOOL(xmllint, "xmllint");
    // The two control bytes are dropped, so the two spaces around them meet in the expected text.
    const std::string nasty = "<b>&amp; \"q\" 'a' ]]> \x01\x02 caf\xC3\xA9 <!-- -->";
    const std::string expected = "<b>&amp; \"q\" 'a' ]]>  caf\xC3\xA9 <!-- -->";
    XmlWriter w;
    w.open("doc");
    // The same text goes into both an attribute and an element body, so both escaping paths must
    // read back the same.
    w.element("item", {{"label", nasty}}, nasty);
    w.close();
    ScratchDir dir("xml");
    write_file(dir / "doc.xml", w.finish());
    expect_well_formed(xmllint, dir / "doc.xml");
    EXPECT_EQ(xpath_string(xmllint, dir / "doc.xml", "/doc/item/@label"), expected);
    EXPECT_EQ(xpath_string(xmllint, dir / "doc.xml", "/doc/item"), expected);
}

TEST(PicturesXml, WriterRefusesUnbalancedElements) {
    XmlWriter w;
    EXPECT_THROW(w.close(), std::logic_error);
    w.open("svg");
    w.open("g");
    w.close();
    // Here "svg" is still open after "g" closes, so finish must throw.
    EXPECT_THROW(w.finish(), std::logic_error);
}

}  // namespace
}  // namespace orrery::testing
