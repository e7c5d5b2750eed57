// QentChkBvkOnlineMode: runs the query program, waits for it and reads the host's mode from its
// exit code. Every step goes to the engineering system log under the source name ChkBvkOnline.
#include "exports/chk_bvk_online.h"

#include <optional>

#include "QentEngCommonLib.h"
#include "QentHandleResource.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent {

namespace {

constexpr int32_t kInformation = 0;
constexpr int32_t kError = 1;
constexpr int32_t kComponent = 9;
constexpr uint32_t kNoError = 0;
constexpr uint32_t kStartFailed = 0x90002;
constexpr const char* kSource = "ChkBvkOnline";

constexpr char kStartedFormat[] = "CreateProcess(%s) succeeded.";
constexpr char kStartFailedFormat[] = "CreateProcess(%s) failed (code = 0x%x)";

constexpr int32_t kOnline = 1;
constexpr int32_t kNotOnline = 2;

// The program is looked up without the current directory, so that one planted there never runs.
std::optional<platform::ChildProcess> StartQueryProgram(const std::string& commandLine,
                                                        const std::string& workingDirectory, uint32_t& error) {
    const std::optional<std::string> program = platform::FindProgram(kQueryProgram, error);
    if (!program) return std::nullopt;
    return platform::ChildProcess::Start(*program, commandLine, workingDirectory, error);
}

// The command line as the log entries quote it: cut, at a character boundary, to the room that
// `format` leaves in a log message once its other values are in, so that the entry keeps what
// follows the command line (the start's error code).
std::string LoggedCommandLine(const std::string& commandLine, const char* format, uint32_t error) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const size_t rest = text::Format(format, "", error).size();
#pragma GCC diagnostic pop
    const size_t room = rest < text::kMessageBytes ? text::kMessageBytes - rest : 0;
    return std::string(text::CharacterPrefix(commandLine, room, platform::AnsiCodePage()));
}

// The query itself; memory that runs short throws std::bad_alloc.
int32_t QueryOnlineMode(const char* argument) {
    QentEnglogCommonlibSysLog(kInformation, kComponent, kNoError, kSource, 101, "%s",
                              "Checking Brenvik online mode ...", 0, 0, 0, 0);
    const std::string commandLine = QueryCommandLine(argument);
    const std::string workingDirectory = platform::CurrentDirectory();

    uint32_t error = 0;
    std::optional<platform::ChildProcess> query = StartQueryProgram(commandLine, workingDirectory, error);
    if (!query) {
        QentEnglogCommonlibSysLog(kError, kComponent, kStartFailed, kSource, 121, kStartFailedFormat,
                                  LoggedCommandLine(commandLine, kStartFailedFormat, error).c_str(), error, 0, 0, 0);
        return kNotOnline;
    }
    QentEnglogCommonlibSysLog(kInformation, kComponent, kNoError, kSource, 117, kStartedFormat,
                              LoggedCommandLine(commandLine, kStartedFormat, 0).c_str(), 0, 0, 0, 0);

    int32_t result = kNotOnline;
    if (query->Wait()) {
        const std::optional<uint32_t> exitCode = query->ExitCode();
        if (exitCode && IsOnlineExitCode(*exitCode)) {
            QentEnglogCommonlibSysLog(kInformation, kComponent, kNoError, kSource, 147,
                                      "Brenvik is now in online mode. So skip executing the specified command.", 0, 0,
                                      0, 0, 0);
            result = kOnline;
        }
    }
    return result;
}

}  // namespace

bool IsOnlineExitCode(uint32_t exitCode) {
    return (exitCode & 0xFF00) == 0x600 && (exitCode & 0xFF) == 1;
}

std::string QueryCommandLine(std::string_view argument) {
    return std::string(kQueryProgram) + " -p " + platform::QuoteArgument(argument, platform::AnsiCodePage()) +
           " -c \"OnlineSwitch Request\"";
}

}  // namespace qent

// The log takes five values after every format, the unused ones as 0. A query that cannot be
// made for want of memory has no answer.
int32_t QENT_CDECL QentChkBvkOnlineMode(const char* argument) {
    using namespace qent;
    if (argument == nullptr || argument[0] == '\0') return kQentMissingArgument;
    try {
        return QueryOnlineMode(argument);
    } catch (...) {
        return kNotOnline;
    }
}
