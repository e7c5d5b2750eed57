// The INI text parser on its own, fed UTF-16 strings: what the platform's INI reads hand it once
// they have decoded a file and their arguments.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "text/ini_text.h"

namespace qent::text {
namespace {

using namespace std::string_literals;

// Mixes the three line ends and holds two sections whose names differ only in case. Lookups ignore
// case and stop at the first match, so "plant" finds "quoted value" and not the text of the second
// section.
const std::u16string kFile =
    u"before=the first section\r\n"
    u"[ Plant ]\r\n"
    u"Name = \"quoted value\"  \r\n"
    u"bare line\r\n"
    u";comment=not a key\r\n"
    u"empty=\r\n"
    u"[plant]\n"
    u"Name=the second section of that name\n"
    u"[Other]extra\r"
    u"key='single'\r";

struct AnswerCase {
    const char* what;
    // Nothing becomes a null pointer and asks for the list of section names. With a section given,
    // a null key asks for that section's key names.
    std::optional<std::u16string> section;
    std::optional<std::u16string> key;
    std::u16string fallback;
    // Counts the closing zero, so 5 leaves room for the four characters "quot".
    size_t size;
    bool fileOpened;
    std::u16string text;
    // Length without the final zero: the three section names take 6 characters each with their own
    // zeros, which gives 18.
    size_t count;
};

TEST(IniText, AnswersAsTheWideCallDoes) {
    const std::vector<IniSection> sections = ParseIni(kFile);
    const AnswerCase cases[] = {
        {"section names, each ended by a zero", std::nullopt, std::nullopt, u"", 64, true, u"Plant\0plant\0Other\0\0"s,
         18},
        {"section names: a name that no longer fits is left empty", std::nullopt, std::nullopt, u"", 8, true,
         u"Plant\0\0\0"s, 6},
        {"key names of the first section of the name", u"PLANT", std::nullopt, u"", 64, true, u"Name\0empty\0\0"s, 11},
        {"a value: blanks trimmed, one pair of quotes removed", u"plant", u" name ", u"d", 64, true, u"quoted value",
         12},
        {"a value cut to size - 1, its opening quote removed", u"Plant", u"Name", u"d", 5, true, u"quot", 4},
        {"an empty value", u"Plant", u"empty", u"d", 64, true, u"", 0},
        {"a line without '=' is no key", u"Plant", u"bare line", u"default", 64, true, u"default", 7},
        {"text after the last ']' ignored, a CR alone ends a line", u"Other", u"key", u"d", 64, true, u"single", 6},
        {"keys before any section", u"", u"before", u"d", 64, true, u"the first section", 17},
        {"a missing key: the default, its trailing blanks dropped", u"Plant", u"none", u"fall  ", 64, true, u"fall", 4},
        {"a file that cannot be opened keeps the default's quotes", u"Plant", u"Name", u"'d'", 64, false, u"'d'", 3},
        {"a file that opened removes them", u"Plant", u"none", u"'d'", 64, true, u"d", 1},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // With fileOpened false the parsed sections are passed over, although they hold the key,
        // and the default comes back untouched.
        const IniAnswer answer = AnswerIni(
            sections, {c.section ? &*c.section : nullptr, c.key ? &*c.key : nullptr, c.fallback, c.size, c.fileOpened});
        EXPECT_EQ(answer.count, c.count);
        // Compares just the leading characters; the length is settled by the count above.
        EXPECT_EQ(answer.text.substr(0, c.text.size()), c.text);
    }
}

// The mark itself is dropped from the result. Literals are split after a hex escape where the next
// letter would be taken as another hex digit, and the s suffix keeps the zero bytes of the UTF-16
// texts.
TEST(IniText, AByteOrderMarkNamesTheEncoding) {
    EXPECT_EQ(DecodeMarkedText("\xEF\xBB\xBF"
                               "a=\xC3\xA9"),
              u"a=\u00E9");
    EXPECT_EQ(DecodeMarkedText("\xFF\xFE"
                               "a\0=\0"s),
              u"a=");
    EXPECT_EQ(DecodeMarkedText("\xFE\xFF"
                               "\0a\0="s),
              u"a=");
    EXPECT_EQ(DecodeMarkedText("a=\xE9"), std::nullopt) << "without a mark the ANSI code page decodes it";
}

}  // namespace
}  // namespace qent::text
