// The INI-file reader behind GetProfileString on Linux. It takes the file's text, so the tests
// feed it strings; it answers as GetPrivateProfileStringA does on the same file.
#ifndef QENT_PLATFORM_PROFILE_READER_H
#define QENT_PLATFORM_PROFILE_READER_H

#include <cstdint>
#include <string_view>

namespace qent::platform {

// `fileExists` false stands for a file that could not be read. The other arguments and the result
// are those of GetProfileString.
uint32_t ReadProfileString(std::string_view fileText, bool fileExists, const char* section, const char* key,
                           const char* defaultValue, char* buffer, uint32_t size, unsigned codePage);

}  // namespace qent::platform

#endif
