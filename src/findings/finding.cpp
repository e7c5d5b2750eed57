#include "findings/finding.h"

#include <array>

#include "text/text.h"

namespace qent::findings {

// The host channel sizes its buffer by the engine's bound of a finding's text.
static_assert(engine::kMessageBytes == text::kMessageBytes);

std::string HostText(const engine::Message& message) {
    std::array<std::string_view, engine::Message::kMostArguments> pieces;
    // These views borrow from `message`, and argumentCount must not exceed kMostArguments, or the
    // write leaves the array.
    for (size_t k = 0; k < message.argumentCount; ++k) pieces[k] = message.arguments[k].text;
    return text::Substitute(message.format, pieces.data(), message.argumentCount, text::kMessageBytes);
}

// Message, text and toHost keep their defaults.
engine::Finding FindingAt(engine::Severity severity, engine::Rule rule, const Place& place) {
    engine::Finding finding;
    finding.severity = severity;
    finding.rule = rule;
    finding.configuration = place.configuration;
    finding.resource = place.resource;
    finding.task = place.task;
    finding.file = place.file;
    finding.line = place.line;
    finding.resourceIndex = place.resourceIndex;
    finding.taskIndex = place.taskIndex;
    return finding;
}

}  // namespace qent::findings
