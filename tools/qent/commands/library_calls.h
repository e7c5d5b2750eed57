// The calls of qent on a built library loaded as the host loads it (`--library PATH`), for
// checking an installed DLL. They report what its exports give and nothing more: texts only, no
// rule, place or file; a run offers text, json and jsonl, and no --check.
#ifndef QENT_CLI_LIBRARY_CALLS_H
#define QENT_CLI_LIBRARY_CALLS_H

#include <ostream>
#include <string>

#include "commands/commands.h"
#include "library/library.h"

namespace qent::cli {

int RunLibrary(const HandleResourceExports& library, const RunRequest& request, std::ostream& out, std::ostream& err);
int SetDefaultsLibrary(const HandleResourceExports& library, const SetDefaultsRequest& request, std::ostream& out,
                       std::ostream& err);
int ProjectPathLibrary(const HandleResourceExports& library, const std::string& configuration, const std::string& path,
                       std::ostream& out, std::ostream& err);
int OnlineModeLibrary(const HandleResourceExports& library, const std::string& argument, std::ostream& out,
                      std::ostream& err);

}  // namespace qent::cli

#endif
