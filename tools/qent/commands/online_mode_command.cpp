// `qent online-mode`: asks the query program, and tells an answer (online, offline) from none
// (the query program not found, or failed to start).
#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "engine.h"

namespace qent::cli {

int OnlineMode(const std::string& argument, std::ostream& out, std::ostream& err) {
    // Refused here, before any query, so an empty argument is a usage error and never looks like a
    // query program that failed.
    if (argument.empty()) {
        err << "qent: the argument must not be empty\n";
        return kExitUsage;
    }
    const engine::OnlineOutcome outcome = engine::QueryOnlineMode(Utf8ToAnsi(argument));
    const std::string program = PrintableText(AnsiToUtf8(outcome.program));
    // Offline is an answer as good as online: both exit clean, and only the text on `out` tells
    // them apart.
    if (outcome.answer == engine::OnlineAnswer::kOnline || outcome.answer == engine::OnlineAnswer::kOffline) {
        out << (outcome.answer == engine::OnlineAnswer::kOnline ? "online\n" : "offline\n");
        return kExitClean;
    }
    // Both failures print a short fixed text on `out` and the program with its error number on
    // `err`, then share the exit code below, so a script has to read `out` to tell them apart.
    if (outcome.answer == engine::OnlineAnswer::kProgramNotFound) {
        out << "query program not found\n";
        err << "qent: " << program << " is not on the program search path (error " << outcome.error
            << "), so there is no answer\n";
    } else {
        out << "failed\n";
        err << "qent: the query program " << program << " did not start: CreateProcess failed with error "
            << outcome.error << "\n";
    }
    return kExitCannotStart;
}

}  // namespace qent::cli
