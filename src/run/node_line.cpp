/*
 * Cuts a node-list line into views of its text, without copying, and tests byte by byte whether a
 * name can serve as one path component.
 */
#include "run/node_line.h"

#include "text/text.h"

namespace qent {

namespace {
constexpr text::Separators kNodeSeparators("\t,\r\n");
}  // namespace

NodeLine ReadNodeLine(std::string_view line) {
    // Separator runs yield no empty field, so "TASK,1,,T1" still puts T1 in fields[2].
    const auto fields = text::FirstFields<5>(line, kNodeSeparators);
    NodeLine node;
    if (fields[0] == "CONFIGURATION")
        node.kind = NodeKind::kConfiguration;
    else if (fields[0] == "RESOURCE")
        node.kind = NodeKind::kResource;
    else if (fields[0] == "TASK")
        node.kind = NodeKind::kTask;
    node.name = fields[2];
    node.resourceType = fields[3];
    node.taskType = fields[4];
    return node;
}

bool IsSafePathComponent(std::string_view name, unsigned codePage) {
    if (name == "." || name == "..") return false;
    for (size_t at = 0; at < name.size(); ++at) {
        const char byte = name[at];
        // A lead byte ending the name has no trail byte to skip, so it is tested like any other.
        if (text::IsLeadByte(codePage, static_cast<unsigned char>(byte)) && at + 1 < name.size()) {
            ++at;  // the trail byte belongs to this character
            continue;
        }
        if (byte == '\\' || byte == '/' || byte == ':') return false;
    }
    return true;
}

}  // namespace qent
