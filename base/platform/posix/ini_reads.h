// The INI reads of the Linux build: GetPrivateProfileStringA as it answers under Wine, which reads
// the file as UTF-16 (text/ini_text.h) and counts the buffer in UTF-16 units before it writes
// narrow text.
#ifndef QENT_PLATFORM_POSIX_INI_READS_H
#define QENT_PLATFORM_POSIX_INI_READS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/ini_text.h"

namespace qent::platform {

// An INI file as the reads see it: its text decoded and cut into sections once, for any number of
// reads. `fileOpened` false stands for a file that is there but cannot be read (a folder, say) or
// whose folder is missing; a missing file in an existing folder is an opened empty text.
// `codePage` is the ANSI code page, in which the arguments, the file (unless it starts with a
// UTF-8 or UTF-16 byte-order mark) and the results are.
struct ParsedProfile {
    bool fileOpened = false;
    unsigned codePage = 0;
    std::vector<text::IniSection> sections;  // none for an empty file
};

ParsedProfile ParseProfile(std::string_view fileText, bool fileOpened, unsigned codePage);

// One read of the parsed file, as GetProfileString answers it (text::AnswerIni says what). The
// narrow result then takes whole characters into `size` - 1 bytes: when they do not all fit, the
// result is `size` - 1, ended by a zero, and a byte left over before that zero is not touched.
uint32_t ReadProfileString(const ParsedProfile& profile, const char* section, const char* key, const char* defaultValue,
                           char* buffer, uint32_t size);

// One read of `fileText`, parsed for it alone.
uint32_t ReadProfileString(std::string_view fileText, bool fileOpened, const char* section, const char* key,
                           const char* defaultValue, char* buffer, uint32_t size, unsigned codePage);

}  // namespace qent::platform

#endif
