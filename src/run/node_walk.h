// The one walk of the node list: each line with its fields, and the state that the lines up to it
// have left (the current names, their resource directory, where the line stands among the resource
// and task lines). The resource pass, the task pass and the survey all read the list through it.
#ifndef QENT_RUN_NODE_WALK_H
#define QENT_RUN_NODE_WALK_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/node_line.h"
#include "text/text.h"

namespace qent {

// What the walk gives for one line. The texts are the walk's own and hold until it moves on.
struct WalkedLine {
    NodeLine node;          // the line's fields, all taken before anything is done with it
    size_t lineNumber = 0;  // 1-based, as the line reader counts it
    // The current names as this line leaves them: a configuration line sets the first, a resource
    // line the second, and neither is cleared from pass to pass.
    std::string_view configuration, resource;
    std::string_view resourceDir;  // `<project>\C\<configuration>\R\<resource>` of those names
    // Whether the names keep the resource directory inside the project, so that a path may be
    // built from them.
    bool namesSafe = false;
    // How many entries of the processor-type list equal a resource line's type (a type listed
    // twice runs the resource actions twice); 0 for a line without a type, and for other lines.
    size_t listedTimes = 0;
    // The last resource line's place among the resource lines of this pass, 0-based; nothing before
    // the first. A task line's place among the task lines of this pass.
    std::optional<size_t> resourceIndex;
    size_t taskIndex = 0;
};

class NodeWalk {
public:
    // `lines` read from the start; `types` the processor-type list that resource types are looked
    // up in (empty where none matters); names are told apart from paths in `codePage`.
    NodeWalk(text::LineReader& lines, std::string project, const std::vector<std::string>& types, unsigned codePage);

    // Reads the next line and takes its fields; false at the end of the pass.
    bool Read();
    // Brings the state to the line read: its names, their directory, its place. Making the
    // directory may run out of memory (std::bad_alloc); the names then count as unsafe, and the
    // walk goes on with the next line.
    void Enter();
    const WalkedLine& Line() const { return line_; }

    // Back to the first line for the next pass, which counts its lines afresh; the names stay as
    // the last line left them. False when the list cannot be read again.
    bool Rewind();

private:
    text::LineReader& lines_;
    const std::string project_;
    const std::vector<std::string>& types_;
    const unsigned codePage_;
    std::string configuration_, resource_, resourceDir_;
    size_t resourceLines_ = 0, taskLines_ = 0;  // of this pass, so far
    WalkedLine line_;
};

}  // namespace qent

#endif
