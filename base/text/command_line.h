// The rules of a Windows command line, which both builds follow: the Windows build quotes the
// arguments it passes, the Linux build also splits a command line into the argument vector.
#ifndef QENT_TEXT_COMMAND_LINE_H
#define QENT_TEXT_COMMAND_LINE_H

#include <string>
#include <string_view>
#include <vector>

namespace qent::text {

// `argument` as one argument of a command line that the C runtime and CommandLineToArgvW both
// read back unchanged: between double quotes, each run of backslashes that precedes a `"` or the
// closing quote doubled, each `"` escaped. Text of any other shape passes byte for byte. Bytes are
// taken character-wise in `codePage`, so the second byte of a double-byte character is never a
// backslash or a quote.
std::string QuoteArgument(std::string_view argument, unsigned codePage);

// The arguments of `commandLine` as the C runtime splits it: at runs of blanks and tabs outside
// quotes; 2n backslashes before `"` give n and a delimiting quote, 2n+1 give n and a literal `"`;
// other backslashes are literal; the first argument, the program, knows quotes but no escapes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, unsigned codePage);

}  // namespace qent::text

#endif
