// `qent set-defaults`: forces the defaults of one settings file, or with --check finds in a dry run
// whether the file would change and, with --diff, how; nothing is written anywhere then.
#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "engine.h"
#include "report/unified_diff.h"

namespace qent::cli {

namespace {

std::string NameOf(const std::string& path) {
    return path.substr(path.find_last_of("\\/") + 1);
}

void PrintDiff(const engine::FileChange& change, std::ostream& out) {
    const std::string name = AnsiToUtf8(NameOf(change.path));
    const std::string after = change.after ? AnsiToUtf8(*change.after) : std::string();
    out << UnifiedDiff(AnsiToUtf8(change.before.value_or("")), after, change.existed ? "a/" + name : "/dev/null",
                       "b/" + name);
}

}  // namespace

// An empty folder or name is a usage error, as the other calls' empty arguments are; the export
// itself answers it as a file it cannot read.
int CheckSetDefaultsArguments(const SetDefaultsRequest& request, std::ostream& err) {
    if (!request.resourceDir.empty() && !request.resourceName.empty()) return kExitClean;
    err << "qent: the resource folder and the resource name must not be empty\n";
    return kExitUsage;
}

int SetDefaults(const SetDefaultsRequest& request, std::ostream& out, std::ostream& err) {
    if (const int usage = CheckSetDefaultsArguments(request, err); usage != kExitClean) return usage;
    const engine::WriteMode mode = request.check ? engine::WriteMode::kDryRun : engine::WriteMode::kReal;
    // Only a diff needs the bytes of the change.
    const engine::ChangeBytes bytes =
        request.check && request.diff ? engine::ChangeBytes::kKept : engine::ChangeBytes::kNotKept;
    const engine::SettingsOutcome outcome =
        engine::SetResourceDefaults(Utf8ToAnsi(request.resourceDir), Utf8ToAnsi(request.resourceName), mode, bytes);
    const std::string file = PrintableText(AnsiToUtf8(outcome.file));
    // The file holds its new bytes: a want of memory after that only costs what is shown of it.
    if (outcome.afterWrite != engine::WriteFailure::kNone)
        err << "qent: warning: the settings file " << file << " was " << (request.check ? "planned" : "written")
            << ", but its change could not be kept to be shown (" << engine::WriteFailureText(outcome.afterWrite)
            << ")\n";
    if (request.check && outcome.result != engine::SettingsResult::kFailed &&
        outcome.failure != engine::WriteFailure::kNone)
        err << "qent: warning: the settings file " << file << " cannot be written there ("
            << engine::WriteFailureText(outcome.failure) << ")\n";
    switch (outcome.result) {
        case engine::SettingsResult::kUnchanged:
            out << "unchanged\n";
            return kExitClean;
        case engine::SettingsResult::kChanged:
            out << (request.check ? "would change" : "changed") << (outcome.lineEndsOnly ? " (line ends)\n" : "\n");
            if (request.check && request.diff && outcome.change) PrintDiff(*outcome.change, out);
            out.flush();
            return request.check ? kExitWouldChange : kExitClean;
        case engine::SettingsResult::kFailed:
            break;
    }
    err << "qent: the settings file " << file << " could not be brought to its defaults ("
        << engine::WriteFailureText(outcome.failure) << "); nothing was written\n";
    return kExitErrorMessages;
}

}  // namespace qent::cli
