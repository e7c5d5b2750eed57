/*
 * Checks the text that XmlEscaped and XmlWriter produce, byte for byte. A table of cases feeds
 * single strings to XmlEscaped. One further test builds a small document through Open, Leaf and
 * Finish and compares it as a whole, so the declaration, the indentation and the line ends count
 * too.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/xml_writer.h"

namespace qent::cli {
namespace {

struct EscapeCase {
    std::string text, escaped;
};

// `count` times U+FFFD in UTF-8.
std::string Replacements(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += "\xEF\xBF\xBD";
    return text;
}

class XmlEscapeCases : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscapeCases, GivesCharacterDataThatXml10Allows) {
    EXPECT_EQ(XmlEscaped(GetParam().text), GetParam().escaped);
}

// The NUL case passes its length, 3, because a string built from the bare literal would end after
// "a". Its expected text is split before "b", since \xBD followed by b would be read as one longer
// hex escape. The replacement is one for one: the six control bytes give six U+FFFD, and \xFF\xC0
// gives two.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlEscapeCases,
    ::testing::Values(EscapeCase{"", ""}, EscapeCase{"ResA Conf1", "ResA Conf1"},
                      EscapeCase{"<a href=\"x\">&'</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&apos;&lt;/a&gt;"},
                      EscapeCase{"]]>", "]]&gt;"},
                      // Kept through attribute-value normalisation.
                      EscapeCase{"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
                      // Controls that XML 1.0 forbids even as references.
                      EscapeCase{std::string("a\0b", 3),
                                 "a\xEF\xBF\xBD"
                                 "b"},
                      EscapeCase{"\x01\x08\x0B\x0C\x1B\x1F", Replacements(6)},
                      EscapeCase{"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
                      // Bytes that are not UTF-8.
                      EscapeCase{"a\xFF\xC0z", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
                      // Allowed characters pass: katakana, one beyond the basic plane, DEL.
                      EscapeCase{"\xEF\xBE\x80\xE3\x81\xAE \xF0\x9F\x98\x80 \x7F",
                                 "\xEF\xBE\x80\xE3\x81\xAE \xF0\x9F\x98\x80 \x7F"}));

TEST(XmlWriter, NestsElementsAndEscapesAttributesAndText) {
    XmlWriter xml;
    xml.Open("testsuite", {{"name", "a<b"}});
    xml.Leaf("testcase", {{"name", "x\"y"}});
    xml.Leaf("failure", {{"message", "m&"}}, "t>");
    // No call closes "testsuite", so Finish has to write its end tag.
    const std::string document = xml.Finish();
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuite name=\"a&lt;b\">\n"
              "  <testcase name=\"x&quot;y\"/>\n"
              "  <failure message=\"m&amp;\">t&gt;</failure>\n"
              "</testsuite>\n");
}

}  // namespace
}  // namespace qent::cli
