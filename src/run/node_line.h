// One line of the node list: the kind of node it names and the fields that the hook run uses, and
// what a node name must not be before it becomes a component of a path.
#ifndef QENT_RUN_NODE_LINE_H
#define QENT_RUN_NODE_LINE_H

#include <string_view>

namespace qent {

enum class NodeKind { kOther, kConfiguration, kResource, kTask };

// The fields of a node line; an absent field is empty. The texts point into the line.
struct NodeLine {
    NodeKind kind = NodeKind::kOther;
    std::string_view name;          // field 3: the configuration, resource or task name
    std::string_view resourceType;  // field 4: the processor type of a resource
    std::string_view taskType;      // field 5: the processor type of a task
};

// Cuts a line at tab, comma, CR and LF, with no empty fields, and matches the kind (field 1) whole
// and case-sensitively against "CONFIGURATION", "RESOURCE" and "TASK".
NodeLine ReadNodeLine(std::string_view line);

// Whether a node name can be joined into a path without leaving the folder it is joined to: it
// holds no backslash, slash or colon character and is neither "." nor "..". Characters are those
// of the ANSI code page `codePage`, so the second byte of a double-byte character (0x5C is one in
// code page 932) is no backslash. An empty name is allowed.
bool IsSafePathComponent(std::string_view name, unsigned codePage);

}  // namespace qent

#endif
