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

// The fingerprints of one run's findings, in their order: each the same wherever the project lies
// and on either build, and when the finding's line moves within its file.
class Fingerprints {
public:
    // Made of what the finding says that stays the same from one machine and run to the next: its
    // rule, the node list's names, its stable file and a hash of its line's content with its ends
    // trimmed; never its line number or message text, which may hold whole paths. Findings alike
    // are told apart by their count.
    std::string Next(const Entry& entry);

private:
    std::map<std::string, int> occurrences_;
};

}  // namespace qent::cli

#endif
