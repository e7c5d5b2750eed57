// The baseline as a file of the project: read before a check, written by `qent baseline`.
#ifndef QENT_CLI_BASELINE_FILE_H
#define QENT_CLI_BASELINE_FILE_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/baseline.h"
#include "report/report.h"

namespace qent::cli {

// Reads the baseline at `path` (UTF-8) into `baseline`; false, with a message on `err`, when it
// is missing, cannot be read, is damaged or of a later format.
bool ReadBaselineFile(const std::string& path, std::optional<BaselineComparison>& baseline, std::ostream& err);

// Writes the baseline of `entries` to `path`, through a new file that replaces the old one in one
// step, and says so on `out`: kExitClean, or kExitCannotStart with the reason on `err`.
int WriteBaselineFile(const std::string& path, const std::vector<Entry>& entries, std::ostream& out, std::ostream& err);

}  // namespace qent::cli

#endif
