// The text of an INI file as Windows' profile reads see it, in UTF-16: cut into sections and keys
// once, then asked as GetPrivateProfileStringW answers under Wine, which counts its buffer in
// UTF-16 units. The Linux build's INI reads decode the file and their arguments into this form
// and write the answer back in the ANSI code page; the tests feed it strings.
#ifndef QENT_TEXT_INI_TEXT_H
#define QENT_TEXT_INI_TEXT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qent::text {

struct IniKey {
    std::u16string name;
    std::optional<std::u16string> value;  // none for a line without '='
};

struct IniSection {
    std::u16string name;
    std::vector<IniKey> keys;
};

// The file's text as UTF-16 when a byte-order mark names its encoding (UTF-8, UTF-16 little or
// big endian), the mark left out; nothing without one, for the ANSI code page to decode.
std::optional<std::u16string> DecodeMarkedText(std::string_view bytes);

// The sections in the order of the file; the first one, without a name, holds the lines before
// the first section line. Lines end at any run of CR and LF. (A file of no bytes at all has no
// section, not even that one: the caller does not parse it.)
std::vector<IniSection> ParseIni(std::u16string_view text);

// What the wide call leaves in a buffer of `size` units (not 0): the text, and the count it
// returns.
struct IniAnswer {
    std::u16string text;
    size_t count;
};

// What is asked of an INI file: a null section lists the section names, a null key the key names
// of the section; `fallback` is the caller's default. `fileOpened` false stands for a file that
// is there but cannot be read (a folder, say) or whose folder is missing: it reads as a file
// without sections, but a default given for a key keeps its quotes, as under Wine.
struct IniQuestion {
    const std::u16string* section;
    const std::u16string* key;
    std::u16string_view fallback;
    size_t size;
    bool fileOpened;
};

// One read, as GetPrivateProfileStringW gives it:
// - a null section: the names of all sections, each ended by a zero, with a final zero;
// - a null key: the key names of the first section of that name (lines without '=' and comment
//   lines left out), each ended by a zero, with a final zero; when that list is empty, the default;
// - otherwise the value of the first such key in the first such section, else the default (its
//   trailing blanks dropped); one pair of matching quotes around either is removed.
// A list that does not fit has its last name cut, followed by a zero, and gives `size` - 2; a
// value that does not fit is cut to `size` - 1 units.
IniAnswer AnswerIni(const std::vector<IniSection>& sections, const IniQuestion& question);

// As a C string holds it: up to the first zero.
std::u16string AsCString(std::u16string_view text);

}  // namespace qent::text

#endif
