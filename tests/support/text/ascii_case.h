// Test helpers for the ASCII case rules that names of sections, keys and store values follow.
#ifndef QENT_TEST_ASCII_CASE_H
#define QENT_TEST_ASCII_CASE_H

#include <string>
#include <string_view>

namespace qent::test {

inline bool Ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Upper-case ASCII letters become lower-case and lower-case ones upper-case; other bytes stay.
inline std::string SwapAsciiCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace qent::test

#endif
