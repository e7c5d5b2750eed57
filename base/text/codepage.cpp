#include "text/text.h"

namespace qent::text {

std::string_view CharacterPrefix(std::string_view text, size_t maxBytes, unsigned codePage) {
    if (text.size() <= maxBytes) return text;
    size_t end = 0;
    while (end < maxBytes) {
        const size_t next = end + (IsLeadByte(codePage, static_cast<unsigned char>(text[end])) ? 2 : 1);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

size_t FindCharacterwise(std::string_view text, std::string_view needle, unsigned codePage) {
    if (needle.empty()) return 0;
    // Byte-wise hits are found fast; each is kept only when it starts a character, which the walk
    // over the characters in front of it tells.
    size_t character = 0;  // where the next character starts
    for (size_t hit = text.find(needle); hit != std::string_view::npos; hit = text.find(needle, hit + 1)) {
        while (character < hit) {
            // A lead byte at the very end, or before a NUL, is a character of its own.
            const bool pair = IsLeadByte(codePage, static_cast<unsigned char>(text[character])) &&
                              character + 1 < text.size() && text[character + 1] != '\0';
            character += pair ? 2 : 1;
        }
        if (character == hit) return hit;
    }
    return std::string_view::npos;
}

}  // namespace qent::text
