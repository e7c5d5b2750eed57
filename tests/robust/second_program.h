// Starting the second program of the robustness tests (qent_robust_child, built beside the tests)
// and reading how it ended.
#ifndef QENT_TESTS_ROBUST_SECOND_PROGRAM_H
#define QENT_TESTS_ROBUST_SECOND_PROGRAM_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qent::test {

// The second program's path.
std::string SecondProgramPath();

// Starts the second program with `arguments`; nothing when it cannot be started, and `why` then
// says why.
std::optional<platform::ChildProcess> StartSecondProgram(const std::vector<std::string>& arguments, std::string& why);

// How the second program ends when its call of QentSetResourceDefault comes back (die-at,
// pause-before-rename, within-memory): far from any code that a killed program or a failing start
// gives, one code for each result.
constexpr uint32_t ExitOfSetDefaults(int32_t result) {
    return static_cast<uint32_t>(101 + result);
}

// Waits for it; its exit code, or nothing when it did not exit by itself (killed by a signal).
std::optional<uint32_t> EndOf(std::optional<platform::ChildProcess>& program);

}  // namespace qent::test

#endif
