// Test helper: text as the host passes it to the library, in the host's UTF-16 code units.
#ifndef QENT_TEST_HOST_TEXT_H
#define QENT_TEST_HOST_TEXT_H

#include <string>

#include "QentHandleResource.h"

namespace qent::test {

// ASCII text as the host's UTF-16, for building argument strings.
inline std::basic_string<QentWideChar> Widen(const std::string& ascii) {
    std::basic_string<QentWideChar> wide;
    for (const char c : ascii) wide.push_back(static_cast<QentWideChar>(static_cast<unsigned char>(c)));
    return wide;
}

}  // namespace qent::test

#endif
