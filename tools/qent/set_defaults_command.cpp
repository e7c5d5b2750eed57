// `qent set-defaults`: forces the defaults of one settings file, or with --check of a scratch copy
// of it, telling whether the file would change and, with --diff, how.
#include <memory>

#include "check_copy.h"
#include "commands.h"
#include "exit_codes.h"
#include "project/tool_layout.h"
#include "text_encoding.h"
#include "unified_diff.h"

namespace qent::cli {

namespace {

// The two results of setDefaults that count as success; both callers below treat any other value
// as a failure.
constexpr int32_t kChanged = 1;
constexpr int32_t kUnchanged = 0;

int ReportFailure(const std::string& file, std::ostream& err) {
    err << "qent: the settings file " << file << " could not be read or rewritten; nothing was written\n";
    return kExitErrorMessages;
}

// Runs the library on a copy of the settings file and reads the outcome from its result; the
// copy's texts before and after are needed only for the diff. The copy must outlive the call and
// both reads.
int CheckDefaults(const HandleResourceExports& library, const SetDefaultsRequest& request, const std::string& file,
                  std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<FileCopy> copy = FileCopy::Make(file, error);
    if (!copy) {
        err << "qent: " << error << "\n";
        return kExitCannotStart;
    }
    // The copy's folder stands in for the resource folder while the resource name stays the same.
    // The converted strings are temporaries that last until the call returns, so their pointers
    // hold for the call only.
    const int32_t result =
        library.setDefaults(Utf8ToAnsi(copy->Folder()).c_str(), Utf8ToAnsi(request.resourceName).c_str());
    if (result == kUnchanged) {
        out << "unchanged\n";
        return kExitClean;
    }
    if (result != kChanged) return ReportFailure(file, err);
    out << "would change\n";
    if (request.diff) {
        // The diff is headed with the bare settings file name, so the copy's folder does not show.
        const std::string name = text::ResourceSettingsName(request.resourceName);
        out << UnifiedDiff(AnsiToUtf8(copy->Before().value_or("")), AnsiToUtf8(copy->After().value_or("")), "a/" + name,
                           "b/" + name);
    }
    return kExitWouldChange;
}

}  // namespace

int SetDefaults(const HandleResourceExports& library, const SetDefaultsRequest& request, std::ostream& out,
                std::ostream& err) {
    const std::string file = text::ResourceSettingsPath(request.resourceDir, request.resourceName);
    if (request.check) return CheckDefaults(library, request, file, out, err);
    const int32_t result =
        library.setDefaults(Utf8ToAnsi(request.resourceDir).c_str(), Utf8ToAnsi(request.resourceName).c_str());
    // Tested before the output line, which would otherwise print "unchanged" for a failed call.
    if (result != kChanged && result != kUnchanged) return ReportFailure(file, err);
    out << (result == kChanged ? "changed\n" : "unchanged\n");
    return kExitClean;
}

}  // namespace qent::cli
