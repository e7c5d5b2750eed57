// Text for people, on a terminal or anywhere else: what came from outside (a name of the node
// list, a path, a message built from them) can hold control characters, which a terminal takes as
// commands (ESC[31m recolours it, ESC]0; retitles the window, U+009B is a CSI of its own).
#ifndef QENT_CLI_PRINTABLE_TEXT_H
#define QENT_CLI_PRINTABLE_TEXT_H

#include <string>
#include <string_view>

namespace qent::cli {

// `utf8` with every control shown as `\xNN`, two lowercase hex digits: the C0 controls (0x00-0x1F,
// tab, CR and LF among them, which no name holds), DEL (0x7F), and the C1 controls U+0080-U+009F
// by their code point (U+009B as `\x9b`). A byte that starts no well-formed UTF-8 sequence is
// shown by its own value the same way, as a terminal that reads 8-bit controls would take it for
// one. Everything else, any other character of any script, is kept as it is; a backslash too,
// which every Windows path holds. The machine formats keep their own escaping and never pass here.
std::string PrintableText(std::string_view utf8);

}  // namespace qent::cli

#endif
