// How the subsystems make their findings: what a finding concerns, and its kind, text and audience.
#ifndef QENT_FINDINGS_FINDING_H
#define QENT_FINDINGS_FINDING_H

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "api/engine.h"

namespace qent::findings {

// What a finding concerns, as the node list names it, and the file and line it points at.
struct Place {
    std::string configuration;
    std::string resource;
    std::string task;
    std::string file;
    int line = 0;
    std::optional<size_t> resourceIndex, taskIndex;  // as engine::Place counts the node list's lines
};

// A message that the host receives through its callbacks as well.
inline engine::Finding ForHost(engine::Severity severity, engine::Rule rule, const Place& place, std::string text) {
    engine::Finding finding;
    finding.severity = severity;
    finding.rule = rule;
    finding.text = std::move(text);
    finding.configuration = place.configuration;
    finding.resource = place.resource;
    finding.task = place.task;
    finding.file = place.file;
    finding.line = place.line;
    finding.resourceIndex = place.resourceIndex;
    finding.taskIndex = place.taskIndex;
    return finding;
}

// A finding that only qent reports: the host hears nothing of it.
inline engine::Finding OwnOnly(engine::Severity severity, engine::Rule rule, const Place& place, std::string text) {
    engine::Finding finding = ForHost(severity, rule, place, std::move(text));
    finding.toHost = false;
    return finding;
}

}  // namespace qent::findings

#endif
