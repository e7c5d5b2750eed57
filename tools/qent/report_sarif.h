// The SARIF 2.1.0 log of a run: one rule per kind of message, a result for each message with the
// file, and the line where it has one.
#ifndef QENT_CLI_REPORT_SARIF_H
#define QENT_CLI_REPORT_SARIF_H

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "message.h"
#include "run_plan.h"

namespace qent::cli {

// `projectUri` and `workingFolderUri` (file URIs ending in '/') are the bases of the files inside
// the project folder and of relative paths outside it. A message that names no file points at
// the node list, the input it came from.
nlohmann::ordered_json SarifLog(const RunPlan& plan, const std::vector<LocatedMessage>& messages,
                                const std::string& projectUri, const std::string& workingFolderUri);

// An absolute path (UTF-8, either separator) as a file URI: file:///tmp/a%20b, file:///Z:/Proj.
std::string FileUri(const std::string& absolutePath);

}  // namespace qent::cli

#endif
