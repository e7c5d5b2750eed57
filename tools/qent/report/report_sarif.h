// The SARIF 2.1.0 log of a run, as code scanning reads it: one rule per rule id, a result for each
// entry with its file relative to %SRCROOT% (the root) and a region, a fingerprint of its own that
// is the same on every machine and run, and the invocation's outcome.
#ifndef QENT_CLI_REPORT_SARIF_H
#define QENT_CLI_REPORT_SARIF_H

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "report/report.h"

namespace qent::cli {

// The root that the entries name their files from, and the file that an entry naming none points
// at (the node list, the input it came from), named as entries name theirs.
struct SarifBases {
    std::string rootUri;  // a file URI ending in '/'
    std::string nodesFile;
};

nlohmann::ordered_json SarifLog(const std::vector<Entry>& entries, const SarifBases& bases, const RunSummary& summary);

// An absolute path (UTF-8, either separator) as a file URI: file:///tmp/a%20b, file:///Z:/Proj.
std::string FileUri(const std::string& absolutePath);

}  // namespace qent::cli

#endif
