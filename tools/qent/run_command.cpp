// `qent run`: one hook run, its messages reported as they come in the format asked for; with
// --check on a scratch copy, followed by the files the run would change.
#include <filesystem>
#include <memory>
#include <system_error>

#include "check_copy.h"
#include "commands.h"
#include "exit_codes.h"
#include "hook_call.h"
#include "message_locator.h"
#include "platform/platform.h"
#include "report_sarif.h"
#include "run_inputs.h"
#include "run_plan.h"
#include "text_encoding.h"
#include "unified_diff.h"

namespace qent::cli {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kJapanese = 0x0411;

// Gives the folder as a URI ending in '/', as SarifBases asks of its bases. "/tmp/./proj" is
// normalised to "/tmp/proj" and reaches FileUri as "/tmp/proj/"; a folder that already ends in '/'
// gets no second one.
std::string FolderUri(const fs::path& folder) {
    std::error_code failed;
    // With an error code, absolute() answers a failure with an empty path instead of throwing; the
    // empty test on the next line then keeps back() off an empty string.
    std::string text = fs::absolute(folder, failed).lexically_normal().generic_u8string();
    if (text.empty() || text.back() != '/') text += '/';
    return FileUri(text);
}

// The resources and tasks are read beforehand only for the reports that name them.
RunPlan PlanFor(const RunInputs& inputs, ReportFormat format, bool terminal) {
    if (format == ReportFormat::kSarif || format == ReportFormat::kJUnit || terminal)
        return ReadRunPlan(inputs.iniFile, inputs.nodesFile, inputs.project);
    // nodesRead stays false and both lists stay empty here, so the locator has just the three
    // input paths to go by.
    RunPlan plan;
    plan.project = inputs.project;
    plan.iniFile = inputs.iniFile;
    plan.nodesFile = inputs.nodesFile;
    return plan;
}

std::optional<std::string> ReadUtf8Path(const std::string& path) {
    return platform::ReadWholeFile(Utf8ToAnsi(path));
}

// The settings files are narrow text in the ANSI code page; the diff is shown in UTF-8.
std::string DiffOf(const ChangedFile& file) {
    // A side the file is missing from shows as /dev/null with empty text: a new project file C/x
    // goes from /dev/null to b/C/x. Files outside the project keep their path without a prefix.
    const std::string before = file.inProject ? "a/" + file.path : file.path;
    const std::string after = file.inProject ? "b/" + file.path : file.path;
    return UnifiedDiff(AnsiToUtf8(file.before.value_or("")), AnsiToUtf8(file.after.value_or("")),
                       file.before ? before : "/dev/null", file.after ? after : "/dev/null");
}

void WarnOfGarbledJapanese(const RunRequest& request, std::ostream& err) {
    const unsigned codePage = platform::AnsiCodePage();
    if (request.languageId != kJapanese || codePage == 932) return;
    err << "qent: the Japanese messages are code page 932 text, and the ANSI code page is " << codePage
        << ": they arrive garbled. " << JapaneseCodePageHint() << " makes 932 the ANSI code page.\n";
}

}  // namespace

// Only the project folder is looked up on disk; the INIFILE and NODES items need merely be
// non-empty to pass. Missing items are a usage error, a bad folder a run that cannot start.
int CheckRunInputs(const std::string& argumentString, std::ostream& err) {
    const RunInputs inputs = ReadRunInputs(argumentString);
    if (const std::string missing = MissingItems(inputs); !missing.empty()) {
        err << "qent: the argument string lacks " << missing << " (or leaves them empty); a run needs "
            << "INIFILE=\"F\" NODES=\"F\" PROJECT=\"D\", or --ini, --nodes and --project\n";
        return kExitUsage;
    }
    std::error_code failed;
    const fs::path project = FileSystemPath(inputs.project);
    if (!fs::exists(project, failed)) {
        err << "qent: the project folder " << inputs.project << " does not exist\n";
        return kExitCannotStart;
    }
    if (!fs::is_directory(project, failed)) {
        err << "qent: the project folder " << inputs.project << " is not a folder\n";
        return kExitCannotStart;
    }
    return kExitClean;
}

int Run(const HandleResourceExports& library, const RunRequest& request, std::ostream& out, std::ostream& err) {
    // Stays null without --check. It has to live until the end of the run: the hook works in it,
    // and ChangedFiles is asked of it afterwards.
    std::unique_ptr<CheckCopy> copy;
    if (request.check) {
        std::string error;
        copy = CheckCopy::Make(request.argumentString, error);
        if (!copy) {
            err << "qent: " << error << "\n";
            return kExitCannotStart;
        }
    }
    WarnOfGarbledJapanese(request, err);
    // Read from the original argument string even with --check, so that the plan, the locator and
    // the folder URIs carry the user's paths and not those of the copy.
    const RunInputs inputs = ReadRunInputs(request.argumentString);
    const bool terminal = request.format == ReportFormat::kText && StandardOutputIsTerminal();
    const RunPlan plan = PlanFor(inputs, request.format, terminal);
    MessageLocator locator(plan, ReadUtf8Path);
    std::error_code failed;
    const ReportTarget target{out, plan, terminal, FolderUri(FileSystemPath(inputs.project)),
                              FolderUri(fs::current_path(failed))};
    const std::unique_ptr<Report> report = MakeReport(request.format, target);

    report->Start();
    bool errors = false;
    CallHook(library, copy ? copy->ArgumentString() : request.argumentString, request.languageId, [&](Message message) {
        // Paths in the copy are turned back before Locate sees the message, since the locator's
        // plan is built from the original paths.
        if (copy) message.text = copy->ToOriginalPaths(std::move(message.text));
        errors = errors || message.kind == MessageKind::kError;
        // Must come before the entry is built, which moves the message away.
        Location location = locator.Locate(message);
        report->Add({std::move(message), std::move(location)});
    });
    bool wouldChange = false;
    if (copy) {
        // Asked for once the hook has returned, when the copy holds what the run wrote. One
        // changed file is enough to set wouldChange; without --diff its entry has an empty text.
        for (const ChangedFile& file : copy->ChangedFiles()) {
            wouldChange = true;
            Message message{MessageKind::kWouldChange, 0, file.path, request.diff ? DiffOf(file) : std::string()};
            report->Add({std::move(message), locator.LocateChangedFile(file.path, file.inProject)});
        }
    }
    report->Finish();
    return ExitCodeOf(errors, wouldChange);
}

}  // namespace qent::cli
