// A small XML writer for the JUnit report: elements, attributes and text, every text through one
// escaping function.
#ifndef QENT_CLI_XML_WRITER_H
#define QENT_CLI_XML_WRITER_H

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qent::cli {

// UTF-8 text as XML 1.0 character data, fit for element content and attribute values alike: the
// five markup characters and tab, line feed and carriage return as references, and every
// character that XML 1.0 forbids (controls, U+FFFE, U+FFFF, bytes that are not UTF-8) as U+FFFD.
std::string XmlEscaped(std::string_view text);

using XmlAttributes = std::initializer_list<std::pair<std::string_view, std::string>>;

// Writes a document with the XML declaration, two spaces of indentation a level.
class XmlWriter {
public:
    XmlWriter();
    void Open(std::string_view name, XmlAttributes attributes);
    // An element with text content only, or an empty one when `text` is empty.
    void Leaf(std::string_view name, XmlAttributes attributes, std::string_view text = {});
    void Close();
    // The document, with every element that is still open closed.
    std::string Finish();

private:
    void StartTag(std::string_view name, XmlAttributes attributes);

    std::string out_;
    std::vector<std::string> open_;
};

}  // namespace qent::cli

#endif
