// The part of an INI file that both platforms share; each keeps its own state of the file
// (ini_state.h) and answers the reads itself (ini_reads.cpp).
#include <string>
#include <utility>

#include "ini_state.h"
#include "platform/platform.h"

namespace qent::platform {

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

ProfileFile::~ProfileFile() = default;

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size,
                          const std::string& path) {
    return ProfileFile(path).GetString(section, key, defaultValue, buffer, size);
}

}  // namespace qent::platform
