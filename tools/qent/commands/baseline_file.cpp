/*
 * Turns the baseline file's text into accepted findings for a comparison, and a report's entries
 * back into text that replaces the file. Both directions convert the UTF-8 path for the platform
 * calls and keep the original for messages. Failures end as one line on `err`.
 */
#include "commands/baseline_file.h"

#include <new>
#include <stdexcept>
#include <variant>

#include "common/exit_codes.h"
#include "common/printable_text.h"
#include "common/text_encoding.h"
#include "platform/platform.h"

namespace qent::cli {

namespace {

// The replacement needs a file to replace: a first baseline starts as an empty one.
bool Replaced(const std::string& file, const std::string& text) {
    // Turned away first, so that no step below tries to create or hold a folder as a file.
    if (platform::IsFolder(file)) return false;
    if (!platform::InputFile::Open(file) && !platform::AppendToFile(file, {})) return false;
    std::optional<platform::HeldFile> held = platform::HeldFile::Open(file);
    return held && held->Replace(text);
}

}  // namespace

bool ReadBaselineFile(const std::string& path, std::optional<BaselineComparison>& baseline, std::ostream& err) {
    std::optional<std::string> text;
    try {
        text = platform::ReadWholeFile(Utf8ToAnsi(path));
    } catch (const std::length_error&) {
        err << "qent: the baseline " << PrintableText(path) << " is too large to be read\n";
        return false;
    } catch (const std::bad_alloc&) {
        err << "qent: memory ran short while the baseline " << PrintableText(path) << " was read\n";
        return false;
    }
    // Only a missing value marks a failed read; a text of length zero goes on to the parser.
    if (!text) {
        err << "qent: cannot read the baseline " << PrintableText(path) << " (qent baseline FILE writes one)\n";
        return false;
    }
    std::variant<std::vector<AcceptedFinding>, std::string> parsed = ParseBaseline(*text);
    if (const std::string* why = std::get_if<std::string>(&parsed)) {
        err << "qent: the baseline " << PrintableText(path) << " cannot be used: " << PrintableText(*why) << "\n";
        return false;
    }
    // Reached only once read and parse have succeeded: each failure above leaves the caller's
    // `baseline` as it was.
    baseline.emplace(std::get<std::vector<AcceptedFinding>>(parsed));
    return true;
}

int WriteBaselineFile(const std::string& path, const std::vector<Entry>& entries, std::ostream& out,
                      std::ostream& err) {
    const std::string file = Utf8ToAnsi(path);
    // The text is built in full before `Replaced` touches the file.
    if (!Replaced(file, BaselineText(entries))) {
        err << "qent: cannot write the baseline " << PrintableText(path) << "\n";
        return kExitCannotStart;
    }
    // Counts the entries passed in: 1 gives "1 finding", 0 gives "0 findings".
    out << "baseline: " << entries.size() << (entries.size() == 1 ? " finding" : " findings") << " accepted in "
        << PrintableText(path) << "\n";
    return kExitClean;
}

}  // namespace qent::cli
