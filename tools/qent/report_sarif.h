// The SARIF 2.1.0 log of a run: one rule per rule id, a result for each entry with its file, and
// the line where it has one.
#ifndef QENT_CLI_REPORT_SARIF_H
#define QENT_CLI_REPORT_SARIF_H

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "report.h"

namespace qent::cli {

// The bases of the files inside the project folder and of relative paths outside it, and the file
// that an entry naming none points at (the node list, the input it came from).
struct SarifBases {
    std::string projectUri, workingFolderUri;  // file URIs ending in '/'
    std::string nodesFile;
};

nlohmann::ordered_json SarifLog(const std::vector<Entry>& entries, const SarifBases& bases);

// An absolute path (UTF-8, either separator) as a file URI: file:///tmp/a%20b, file:///Z:/Proj.
std::string FileUri(const std::string& absolutePath);

}  // namespace qent::cli

#endif
