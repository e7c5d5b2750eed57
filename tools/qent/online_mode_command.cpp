// `qent online-mode`: asks the query program through the library, and tells an answer (online,
// offline) from none (the query program not found, or failed to start). The export answers 2 for
// "offline" and for "no answer" alike; the search for the program and the library's own entry in
// the engineering system log tell them apart.
#include <vector>

#include "commands.h"
#include "exit_codes.h"
#include "online/online_query.h"
#include "platform/platform.h"
#include "text/text.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

constexpr int32_t kOnline = 1;
constexpr std::string_view kLogSource = "ChkBvkOnline";
constexpr std::string_view kErrorLevel = "1";

size_t LogSize(const std::string& log) {
    const std::optional<std::string> content = log.empty() ? std::nullopt : platform::ReadWholeFile(log);
    return content ? content->size() : 0;
}

// The message of the first error entry of the online query written after `from`; nothing when none.
std::optional<std::string> QueryErrorSince(const std::string& log, size_t from) {
    const std::optional<std::string> content = log.empty() ? std::nullopt : platform::ReadWholeFile(log);
    if (!content || content->size() <= from) return std::nullopt;
    text::LineReader lines(std::string_view(*content).substr(from));
    std::string_view line;
    while (lines.Next(line)) {
        // time, level, component, code, source, line, message: the message may hold tabs itself.
        std::vector<std::string_view> fields;
        for (size_t at = 0; fields.size() < 6;) {
            const size_t tab = line.find('\t', at);
            if (tab == std::string_view::npos) break;
            fields.push_back(line.substr(at, tab - at));
            at = tab + 1;
            if (fields.size() == 6) fields.push_back(line.substr(at));
        }
        if (fields.size() == 7 && fields[1] == kErrorLevel && fields[4] == kLogSource) return AnsiToUtf8(fields[6]);
    }
    return std::nullopt;
}

}  // namespace

int OnlineMode(const HandleResourceExports& library, const std::string& argument, std::ostream& out,
               std::ostream& err) {
    uint32_t searchError = 0;
    const bool found = platform::FindProgram(kQueryProgram, searchError).has_value();
    const std::string log = platform::SysLogPath();
    const size_t logBefore = LogSize(log);

    const int32_t result = library.onlineMode(Utf8ToAnsi(argument).c_str());
    if (result == kQentMissingArgument) {
        err << "qent: the argument must not be empty\n";
        return kExitUsage;
    }
    if (result == kOnline) {
        out << "online\n";
        return kExitClean;
    }
    if (!found) {
        out << "query program not found\n";
        err << "qent: " << kQueryProgram << " is not on the program search path (error " << searchError
            << "), so there is no answer\n";
        return kExitCannotStart;
    }
    if (const std::optional<std::string> failure = QueryErrorSince(log, logBefore)) {
        out << "failed\n";
        err << "qent: the query program did not start: " << *failure << "\n";
        return kExitCannotStart;
    }
    out << "offline\n";
    return kExitClean;
}

}  // namespace qent::cli
