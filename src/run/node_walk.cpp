#include "run/node_walk.h"

#include <utility>

#include "project/tool_layout.h"

namespace qent {

namespace {

// A line without a type has none to match, not even the empty entry of a key without a value.
size_t TimesListed(const std::vector<std::string>& types, std::string_view type) {
    if (type.empty()) return 0;
    size_t times = 0;
    for (const std::string& listed : types) times += listed == type ? 1 : 0;
    return times;
}

}  // namespace

NodeWalk::NodeWalk(text::LineReader& lines, std::string project, const std::vector<std::string>& types,
                   unsigned codePage)
    : lines_(lines), project_(std::move(project)), types_(types), codePage_(codePage) {
    line_.resourceDir = resourceDir_;
}

bool NodeWalk::Read() {
    std::string_view text;
    if (!lines_.Next(text)) return false;
    line_.node = ReadNodeLine(text);
    line_.lineNumber = lines_.LineNumber();
    line_.listedTimes = 0;
    return true;
}

void NodeWalk::Enter() {
    const NodeLine& node = line_.node;
    if (node.kind == NodeKind::kConfiguration) configuration_ = node.name;
    if (node.kind == NodeKind::kResource) {
        resource_ = node.name;
        line_.resourceIndex = resourceLines_++;
        line_.listedTimes = TimesListed(types_, node.resourceType);
    }
    if (node.kind == NodeKind::kTask) line_.taskIndex = taskLines_++;
    line_.configuration = configuration_;
    line_.resource = resource_;
    if (node.kind != NodeKind::kConfiguration && node.kind != NodeKind::kResource && !line_.resourceDir.empty()) return;
    // The directory is made when a name changes rather than for each task. Unsafe until it is
    // made, should making it run out of memory.
    line_.namesSafe = false;
    resourceDir_ = layout::ResourceDirectory(project_, configuration_, resource_);
    line_.resourceDir = resourceDir_;
    line_.namesSafe = IsSafePathComponent(configuration_, codePage_) && IsSafePathComponent(resource_, codePage_);
}

bool NodeWalk::Rewind() {
    resourceLines_ = 0;
    taskLines_ = 0;
    return lines_.Rewind();
}

}  // namespace qent
