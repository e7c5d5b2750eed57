// The online-mode query: the host engineering tool's mode, as the maker's query program reports
// it in its exit code.
#ifndef QENT_ONLINE_ONLINE_QUERY_H
#define QENT_ONLINE_ONLINE_QUERY_H

#include <cstdint>
#include <string>
#include <string_view>

namespace qent {

// The query program, found by name.
inline constexpr const char* kQueryProgram = "QentBvkDdeC.exe";

// Whether an exit code of the query program says online: 6 in bits 8 to 15 and 1 in bits 0 to 7;
// the high 16 bits do not count.
bool IsOnlineExitCode(uint32_t exitCode);

// The query program's command line: `QentBvkDdeC.exe -p "<argument>" -c "OnlineSwitch Request"`,
// with the argument quoted so that it arrives as exactly one unchanged value.
std::string QueryCommandLine(std::string_view argument);

}  // namespace qent

#endif
