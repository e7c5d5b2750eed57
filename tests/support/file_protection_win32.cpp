/*
 * Shows a file's attribute bits as hexadecimal text and adds the hidden bit to them.
 */
#include <windows.h>

#include <cstdio>

#include "file_protection.h"

namespace qent::test {

std::string ProtectionOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "<missing>";
    char text[32];
    std::snprintf(text, sizeof text, "attributes 0x%lx", static_cast<unsigned long>(attributes));
    return text;
}

void ProtectUnusually(const std::string& path) {
    // The call replaces the whole set, so the present bits are read first: 0x20 becomes 0x22.
    SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace qent::test
