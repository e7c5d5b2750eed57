/*
 * Looks for the helper in the host program's folder, starts it in the current directory with each
 * argument quoted, and waits for its exit code.
 */
#include "second_program.h"

namespace qent::test {

std::string SecondProgramPath() {
    const std::string host = platform::HostProgramPath();
    // With no separator, npos + 1 wraps to 0 and the folder is empty; "a/b" gives "a/".
    const std::string folder = host.substr(0, host.find_last_of("\\/") + 1);
    for (const char* name : {"qent_robust_child", "qent_robust_child.exe"})
        if (platform::ReadWholeFile(folder + name)) return folder + name;
    // Neither name could be read; the plain one still gives a failed start a path to report.
    return folder + "qent_robust_child";
}

std::optional<platform::ChildProcess> StartSecondProgram(const std::vector<std::string>& arguments, std::string& why) {
    const unsigned codePage = platform::AnsiCodePage();
    const std::string program = SecondProgramPath();
    std::string commandLine = platform::QuoteArgument(program, codePage);
    for (const std::string& argument : arguments) commandLine += " " + platform::QuoteArgument(argument, codePage);
    uint32_t error = 0;
    std::optional<platform::ChildProcess> child =
        platform::ChildProcess::Start(program, commandLine, platform::CurrentDirectory(), error);
    if (!child) why = "cannot start " + program + " (error " + std::to_string(error) + ")";
    return child;
}

std::optional<uint32_t> EndOf(std::optional<platform::ChildProcess>& program) {
    // A program that never started also gives nothing, so callers may pass a failed start's
    // result.
    if (!program || !program->Wait()) return std::nullopt;
    return program->ExitCode();
}

}  // namespace qent::test
