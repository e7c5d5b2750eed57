// The INI-file reader behind GetProfileString on Linux. It takes the file's text, so the tests
// feed it strings; it answers as GetPrivateProfileStringA does under Wine on the same file, which
// reads the file as UTF-16 and counts the buffer in UTF-16 units before it writes narrow text.
#ifndef QENT_PLATFORM_PROFILE_READER_H
#define QENT_PLATFORM_PROFILE_READER_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qent::platform {

struct ProfileKey {
    std::u16string name;
    std::optional<std::u16string> value;  // none for a line without '='
};

struct ProfileSection {
    std::u16string name;
    std::vector<ProfileKey> keys;
};

// An INI file as the reads see it: its text decoded and cut into sections once, for any number of
// reads. `fileOpened` false stands for a file that is there but cannot be read (a folder, say) or
// whose folder is missing; a missing file in an existing folder is an opened empty text. Either
// reads as a file without sections, but a default given for a key keeps its quotes when the file
// could not be opened, as under Wine. `codePage` is the ANSI code page, in which the arguments,
// the file (unless it starts with a UTF-8 or UTF-16 byte-order mark) and the results are.
struct ParsedProfile {
    bool fileOpened = false;
    unsigned codePage = 0;
    // In the order of the file; the first one, without a name, holds the lines before the first
    // section line. An empty file has none.
    std::vector<ProfileSection> sections;
};

ParsedProfile ParseProfile(std::string_view fileText, bool fileOpened, unsigned codePage);

// One read of the parsed file. The other arguments and the result are those of GetProfileString:
// - a null section: the names of all sections, each ended by a zero, with a final zero;
// - a null key: the key names of the first section of that name (lines without '=' and comment
//   lines left out), each ended by a zero, with a final zero; when that list is empty, the default;
// - otherwise the value of the first such key in the first such section, else the default (its
//   trailing blanks dropped); one pair of matching quotes around either is removed.
// A list that does not fit has its last name cut, followed by a zero, and gives `size` - 2; a value
// that does not fit is cut to `size` - 1 characters. The narrow result then takes whole characters
// into `size` - 1 bytes: when they do not all fit, the result is `size` - 1, ended by a zero, and a
// byte left over before that zero is not touched.
uint32_t ReadProfileString(const ParsedProfile& profile, const char* section, const char* key, const char* defaultValue,
                           char* buffer, uint32_t size);

// One read of `fileText`, parsed for it alone.
uint32_t ReadProfileString(std::string_view fileText, bool fileOpened, const char* section, const char* key,
                           const char* defaultValue, char* buffer, uint32_t size, unsigned codePage);

}  // namespace qent::platform

#endif
