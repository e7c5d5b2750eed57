// The JUnit XML report of a run: a test case for each resource and each task of the node list,
// and one for the run's own inputs, with a failure for each error message.
#ifndef QENT_CLI_REPORT_JUNIT_H
#define QENT_CLI_REPORT_JUNIT_H

#include <string>
#include <vector>

#include "message.h"
#include "run_plan.h"

namespace qent::cli {

// Error and would-change messages are failures of the case they name (the inputs case when they
// name none); progress messages go to its system-out. When the run ended before its walk (an
// input could not be read), the resource and task cases are skipped; so are the task cases when
// the task check is switched off.
std::string JUnitReport(const RunPlan& plan, const std::vector<LocatedMessage>& messages);

}  // namespace qent::cli

#endif
