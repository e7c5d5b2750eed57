#include "run/processor_types.h"

#include <cstring>

#include "platform/platform.h"
#include "text/text.h"

namespace qent {

namespace {
constexpr char kSection[] = "PROCTYPES";
constexpr uint32_t kBufferBytes = 2048;
}  // namespace

std::optional<std::vector<std::string>> ReadProcessorTypes(const std::string& iniPath) {
    // Zero-filled with a spare byte, so the last name ends within the array however the read cuts it.
    char names[kBufferBytes + 1] = {};
    // One file for the key list and every value: the Linux build reads and parses it once.
    platform::ProfileFile ini(iniPath);
    const uint32_t written = ini.GetString(kSection, nullptr, "", names, kBufferBytes);
    if (written == 0) return std::nullopt;
    std::vector<std::string> types;
    for (size_t at = 0; at < written && names[at] != '\0'; at += std::strlen(names + at) + 1) {
        char value[kBufferBytes] = {};
        ini.GetString(kSection, names + at, "", value, kBufferBytes);
        types.emplace_back(value);
    }
    return types;
}

}  // namespace qent
