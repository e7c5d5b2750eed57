// How the subsystems make their findings: what a finding concerns, and its kind, message and
// audience.
#ifndef QENT_FINDINGS_FINDING_H
#define QENT_FINDINGS_FINDING_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "api/engine.h"
#include "findings/messages.h"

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

// The arguments of a message: names, paths and fixed words in the ANSI code page, numbers in ASCII
// decimal, as printf writes them.
inline engine::MessageArgument Argument(std::string_view text) {
    return {std::string(text), engine::kAnsiCodePage};
}
inline engine::MessageArgument Argument(int number) {
    return {std::to_string(number), engine::kAnsiCodePage};
}
inline engine::MessageArgument Argument(unsigned number) {
    return {std::to_string(number), engine::kAnsiCodePage};
}

// The message's pieces put together as the host receives them: narrow, cut at 2047 bytes.
std::string HostText(const engine::Message& message);

engine::Finding FindingAt(engine::Severity severity, engine::Rule rule, const Place& place);

// A message that the host receives through its callbacks as well: the catalog's text and its
// arguments, kept as they are and put together into the host's text.
template <typename... Arguments>
engine::Finding ForHost(engine::Severity severity, engine::Rule rule, const Place& place, const CatalogText& text,
                        const Arguments&... arguments) {
    static_assert(sizeof...(Arguments) <= engine::Message::kMostArguments, "a message has at most four arguments");
    engine::Finding finding = FindingAt(severity, rule, place);
    finding.message.format = text.format;
    finding.message.codePage = text.codePage;
    size_t& count = finding.message.argumentCount;
    ((finding.message.arguments[count++] = Argument(arguments)), ...);
    finding.text = HostText(finding.message);
    return finding;
}

// A finding that only qent reports: the host hears nothing of it.
template <typename... Arguments>
engine::Finding ForQentOnly(engine::Severity severity, engine::Rule rule, const Place& place, const CatalogText& text,
                            const Arguments&... arguments) {
    engine::Finding finding = ForHost(severity, rule, place, text, arguments...);
    finding.toHost = false;
    return finding;
}

}  // namespace qent::findings

#endif
