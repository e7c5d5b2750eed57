/*
 * Drives a loaded library through its exports and turns what they give back into qent's lines and
 * exit codes. Arguments come in as UTF-8 and are converted to the ANSI code page before they reach
 * an export. A run passes the entries of the hook one by one to a report, while the other calls
 * each translate a single result code. Options that only the linked engine can serve are refused
 * before the library is called. No state is kept from one call to the next.
 */
#include "commands/library_calls.h"

#include <memory>

#include "commands/commands.h"
#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "library/hook_call.h"

namespace qent::cli {

int RunLibrary(const HandleResourceExports& library, const RunRequest& request, std::ostream& out, std::ostream& err) {
    // Read before the number of reports is tested, so the request must hold at least one.
    const ReportFormat format = request.reports.front().format;
    if (request.check || request.reports.size() != 1 || !request.reports.front().file.empty() ||
        (format != ReportFormat::kText && format != ReportFormat::kJson && format != ReportFormat::kJsonLines)) {
        err << "qent: a library driven as the host drives it gives texts only: one --format text, json or jsonl on "
               "standard output, and no "
               "--check\n";
        return kExitUsage;
    }
    // The host calls the hook on one thread, and the hook starts none.
    if (request.jobs > 1) {
        err << "qent: a library driven as the host drives it runs on one thread: --jobs above 1 needs the engine "
               "that qent links\n";
        return kExitUsage;
    }
    const std::optional<std::string> arguments = ArgumentStringOf(request.paths);
    if (!arguments) {
        err << "qent: a path of the argument string cannot hold a double quote\n";
        return kExitUsage;
    }
    // The last two fields, the root folder's URI and the node list's name, stay empty, as the
    // entries of a library carry no place or file.
    const std::unique_ptr<Report> report = MakeReport(format, {out, false, 0, 0, "", ""});
    bool errors = false;
    report->Start();
    CallHook(library, *arguments, request.languageId, [&](const Entry& entry) {
        // Once set, the flag stays set, so an error followed by other entries still decides the
        // exit code.
        errors = errors || entry.kind == EntryKind::kError;
        report->Add(entry);
    });
    // An empty summary, since nothing here counted resources, tasks or time.
    report->Finish({});
    return ExitCodeOf(errors, false);
}

int SetDefaultsLibrary(const HandleResourceExports& library, const SetDefaultsRequest& request, std::ostream& out,
                       std::ostream& err) {
    if (const int usage = CheckSetDefaultsArguments(request, err); usage != kExitClean) return usage;
    if (request.check) {
        err << "qent: --check needs the engine that qent links, not a library driven as the host drives it\n";
        return kExitUsage;
    }
    // The converted texts are temporaries that live until the end of this whole statement. Keeping
    // a c_str() pointer in a variable of its own would leave it dangling before the call.
    const int32_t result =
        library.setDefaults(Utf8ToAnsi(request.resourceDir).c_str(), Utf8ToAnsi(request.resourceName).c_str());
    if (result != QENT_SETTINGS_CHANGED && result != QENT_SETTINGS_UNCHANGED) {
        err << "qent: the settings file of " << PrintableText(request.resourceName) << " in "
            << PrintableText(request.resourceDir) << " could not be read or rewritten\n";
        return kExitErrorMessages;
    }
    out << (result == QENT_SETTINGS_CHANGED ? "changed\n" : "unchanged\n");
    return kExitClean;
}

int ProjectPathLibrary(const HandleResourceExports& library, const std::string& configuration, const std::string& path,
                       std::ostream& out, std::ostream& err) {
    // Read only after QENT_PROJECT_PATH_FOUND; with the other results it is left alone.
    CString projectPath;
    const int32_t result =
        library.projectPath(Utf8ToAnsi(configuration).c_str(), Utf8ToAnsi(path).c_str(), projectPath);
    if (result == QENT_PROJECT_PATH_FOUND) {
        out << PrintableText(AnsiToUtf8(projectPath.GetString())) << "\n";
        return kExitClean;
    }
    // The test for empty arguments is left to the export, and its answer gets the same message and
    // exit code as in ProjectPath.
    if (result == QENT_MISSING_ARGUMENT) {
        err << "qent: the configuration and the path must not be empty\n";
        return kExitUsage;
    }
    err << "qent: the path holds no \\C\\" << PrintableText(configuration) << "\\\n";
    return kExitErrorMessages;
}

// The export answers alike for "offline" and for no answer at all.
int OnlineModeLibrary(const HandleResourceExports& library, const std::string& argument, std::ostream& out,
                      std::ostream& err) {
    const int32_t result = library.onlineMode(Utf8ToAnsi(argument).c_str());
    if (result == QENT_MISSING_ARGUMENT) {
        err << "qent: the argument must not be empty\n";
        return kExitUsage;
    }
    // Every other result lands in the second text with a clean exit, whereas OnlineMode can tell a
    // missing answer and returns kExitCannotStart for it.
    out << (result == QENT_ONLINE ? "online\n" : "offline, or no answer\n");
    return kExitClean;
}

}  // namespace qent::cli
