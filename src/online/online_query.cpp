// The online query: runs the query program, waits for it and reads the host's mode from its exit
// code. Every step goes to the engineering system log under the source name ChkBvkOnline.
#include "online/online_query.h"

#include <optional>

#include "QentEngCommonLib.h"
#include "api/engine.h"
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

// The program is looked up without the current directory, so that one planted there never runs.
// Nothing when it is not found or does not start; `outcome` then tells which, with the error.
std::optional<platform::ChildProcess> StartQueryProgram(const std::string& commandLine,
                                                        const std::string& workingDirectory,
                                                        engine::OnlineOutcome& outcome) {
    const std::optional<std::string> program = platform::FindProgram(kQueryProgram, outcome.error);
    if (!program) {
        outcome.answer = engine::OnlineAnswer::kProgramNotFound;
        return std::nullopt;
    }
    outcome.program = *program;
    std::optional<platform::ChildProcess> started =
        platform::ChildProcess::Start(*program, commandLine, workingDirectory, outcome.error);
    if (!started) outcome.answer = engine::OnlineAnswer::kStartFailed;
    return started;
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
engine::OnlineOutcome Query(const std::string& argument) {
    QentEnglogCommonlibSysLog(kInformation, kComponent, kNoError, kSource, 101, "%s",
                              "Checking Brenvik online mode ...", 0, 0, 0, 0);
    const std::string commandLine = QueryCommandLine(argument);
    const std::string workingDirectory = platform::CurrentDirectory();

    engine::OnlineOutcome outcome;
    outcome.program = kQueryProgram;
    std::optional<platform::ChildProcess> query = StartQueryProgram(commandLine, workingDirectory, outcome);
    if (!query) {
        QentEnglogCommonlibSysLog(kError, kComponent, kStartFailed, kSource, 121, kStartFailedFormat,
                                  LoggedCommandLine(commandLine, kStartFailedFormat, outcome.error).c_str(),
                                  outcome.error, 0, 0, 0);
        return outcome;
    }
    QentEnglogCommonlibSysLog(kInformation, kComponent, kNoError, kSource, 117, kStartedFormat,
                              LoggedCommandLine(commandLine, kStartedFormat, 0).c_str(), 0, 0, 0, 0);
    if (!query->Wait()) return outcome;
    const std::optional<uint32_t> exitCode = query->ExitCode();
    if (exitCode && IsOnlineExitCode(*exitCode)) {
        QentEnglogCommonlibSysLog(kInformation, kComponent, kNoError, kSource, 147,
                                  "Brenvik is now in online mode. So skip executing the specified command.", 0, 0, 0, 0,
                                  0);
        outcome.answer = engine::OnlineAnswer::kOnline;
    }
    return outcome;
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

namespace qent::engine {

// The log takes five values after every format, the unused ones as 0. A query that cannot be made
// for want of memory has no answer.
OnlineOutcome QueryOnlineMode(const std::string& argument) {
    try {
        return Query(argument);
    } catch (...) {
        return OnlineOutcome{};
    }
}

}  // namespace qent::engine
