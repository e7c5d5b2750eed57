// The names that code-scanning servers follow a finding by from one run to the next: the same on
// every machine and wherever the project lies, and never the same for two findings of one run.
#ifndef QENT_CLI_FINGERPRINTS_H
#define QENT_CLI_FINGERPRINTS_H

#include <map>
#include <string>

#include "report/report.h"

namespace qent::cli {

// A name for a finding that is the same on every machine and run: 16 hexadecimal digits of
// FNV-1a over `text`, which must hold nothing that differs between them (no absolute path).
std::string StableHash(const std::string& text);

// The fingerprints of one report's findings, in their order.
class Fingerprints {
public:
    // What the finding says that stays the same from one machine and run to the next: its rule,
    // the node list's names, `file` (named from the root) and its line, never its message text,
    // which may hold whole paths; findings alike are told apart by their count.
    std::string Next(const Entry& entry, const std::string& file);

private:
    std::map<std::string, int> occurrences_;
};

}  // namespace qent::cli

#endif
