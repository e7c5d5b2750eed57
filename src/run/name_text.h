// Whether a node name is text of the ANSI code page: the bytes of a name that is not turn into
// other characters on the way to the host and to the file system.
#ifndef QENT_RUN_NAME_TEXT_H
#define QENT_RUN_NAME_TEXT_H

#include <string_view>

namespace qent {

// False when `name` holds a lead byte of a double-byte code page (932, 936, 949, 950) without a
// trail byte of that code page after it, or, in code page 65001, a broken UTF-8 sequence. Every
// byte of a single-byte code page is text.
bool IsTextOfCodePage(std::string_view name, unsigned codePage);

}  // namespace qent

#endif
