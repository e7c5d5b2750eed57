/*
 * Builds an XML document in one string, tag by tag. A stack of the names still open gives both the
 * indentation of a line and the name of an end tag, so callers nest elements by the order of their
 * calls alone. Attribute values and element text are escaped on the way; element and attribute
 * names are written as given.
 */
#include "report/xml_writer.h"

#include "common/text_encoding.h"
#include "text/text.h"

namespace qent::cli {

namespace {

// Char ::= #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]
bool IsXmlCharacter(uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

const char* ReferenceFor(char16_t unit) {
    switch (unit) {
        case u'&':
            return "&amp;";
        case u'<':
            return "&lt;";
        case u'>':
            return "&gt;";
        case u'"':
            return "&quot;";
        case u'\'':
            return "&apos;";
        // Kept as they are in attribute values too, where a parser would turn them into blanks.
        case u'\t':
            return "&#9;";
        case u'\n':
            return "&#10;";
        case u'\r':
            return "&#13;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
    // Through UTF-16, so that bytes that are not UTF-8 arrive here as U+FFFD already.
    const std::u16string wide = Utf8ToUtf16(text);
    std::u16string clean;
    std::string out;
    // References go straight into the UTF-8 output while plain units wait in `clean`, so the
    // waiting ones must be written first or the text would change its order.
    auto flush = [&] {
        out += text::Utf16ToUtf8(clean);
        clean.clear();
    };
    for (size_t at = 0; at < wide.size(); ++at) {
        const char16_t unit = wide[at];
        if (const char* reference = ReferenceFor(unit)) {
            flush();
            out += reference;
            continue;
        }
        // Half of a surrogate pair is no XML character on its own, so a pair is recognised here
        // and kept whole: U+1F600 arrives as D83D DE00. A half without its partner falls through
        // and becomes U+FFFD.
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 &&
                          wide[at + 1] <= 0xDFFF;
        if (pair) {
            clean += unit;
            clean += wide[++at];
            continue;
        }
        clean += IsXmlCharacter(unit) ? unit : char16_t{0xFFFD};
    }
    flush();
    return out;
}

XmlWriter::XmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlWriter::StartTag(std::string_view name, XmlAttributes attributes) {
    out_.append(open_.size() * 2, ' ');
    out_ += "<";
    out_ += name;
    for (const auto& [attribute, value] : attributes) {
        out_ += " ";
        out_ += attribute;
        out_ += "=\"" + XmlEscaped(value) + "\"";
    }
}

void XmlWriter::Open(std::string_view name, XmlAttributes attributes) {
    StartTag(name, attributes);
    out_ += ">\n";
    open_.emplace_back(name);
}

void XmlWriter::Leaf(std::string_view name, XmlAttributes attributes, std::string_view text) {
    StartTag(name, attributes);
    if (text.empty()) {
        out_ += "/>\n";
        return;
    }
    // No line break or blank is added between the tags, since it would become part of the content.
    out_ += ">" + XmlEscaped(text) + "</";
    out_ += name;
    out_ += ">\n";
}

void XmlWriter::Close() {
    if (open_.empty()) return;
    const std::string name = std::move(open_.back());
    open_.pop_back();
    // The name is off the stack by now, so the end tag lines up with its start tag: closing the
    // second level indents by two spaces.
    out_.append(open_.size() * 2, ' ');
    out_ += "</" + name + ">\n";
}

std::string XmlWriter::Finish() {
    while (!open_.empty()) Close();
    return out_;
}

}  // namespace qent::cli
