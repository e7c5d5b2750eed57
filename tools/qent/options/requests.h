// What each call of qent is asked to do, as its options read: the commands take these.
#ifndef QENT_CLI_REQUESTS_H
#define QENT_CLI_REQUESTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "options/rule_selection.h"
#include "options/run_inputs.h"
#include "report/report.h"

namespace qent::cli {

struct RunRequest {
    int32_t languageId = 0x0409;
    std::vector<ReportOrder> reports{ReportOrder{}};  // at most one on standard output
    bool check = false;
    bool diff = false;
    bool quiet = false;    // the text report without its summary line
    std::string diffFile;  // UTF-8: where the diff goes; empty: standard output
    RunPaths paths;        // UTF-8
    std::string root;      // UTF-8: where the reports name files from; empty: the current folder
    RuleSelection rules;
    FailOn failOn;
    std::string baseline;        // UTF-8: the baseline that the findings are marked against; empty: none
    std::string recordBaseline;  // UTF-8: where `qent baseline` writes the findings; empty: a run's reports
    // `qent run --check -- FILES`: only the units that these files concern run (UTF-8, absolute).
    bool onlyFiles = false;
    std::vector<std::string> files;
    std::string projectFile;  // UTF-8, absolute: the qent.toml that the call read; empty: none
    size_t jobs = 0;          // --jobs: the threads that run the units; 0: not given
    std::string cacheFolder;  // UTF-8: where a check keeps its cache; empty: it keeps none
};

struct SetDefaultsRequest {
    std::string resourceDir;
    std::string resourceName;
    bool check = false;
    bool diff = false;
};

}  // namespace qent::cli

#endif
