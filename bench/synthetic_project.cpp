/*
 * Builds every text from its arguments alone, with no shared state, clock or random source, so
 * equal arguments give equal bytes. SyntheticTree comes first: NodeListText walks its result in
 * order, and a caller numbers the settings texts by a resource's position and its firstTaskNumber.
 * Those zero-based numbers decide which resources and tasks deviate from the ordinary case.
 */
#include "synthetic_project.h"

#include <algorithm>
#include <cstdio>

namespace qent::bench {

namespace {

constexpr const char* kLineEnd = "\r\n";

// The width is a minimum: 7 at width 3 gives 007, while 1000 keeps all four digits.
std::string Numbered(const char* prefix, int width, int number) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, number);
    return text;
}

// The test for 9 must come first, since 9 and 39 also divide by three and would otherwise get
// QZR_B.
std::string ProcessorTypeOf(int resourceNumber) {
    if (resourceNumber % 10 == 9) return "QZR_X";  // not in the list
    return resourceNumber % 3 == 0 ? "QZR_B" : "QZR_A";
}

}  // namespace

std::vector<SyntheticResource> SyntheticTree(const ProjectShape& shape) {
    std::vector<SyntheticResource> tree;
    tree.reserve(static_cast<size_t>(shape.resources));
    // The remainder goes to the first resources, one task each: 10 tasks over 3 resources give 4,
    // 3 and 3.
    const int perResource = shape.resources > 0 ? shape.tasks / shape.resources : 0;
    const int extra = shape.resources > 0 ? shape.tasks % shape.resources : 0;
    int taskNumber = 0;
    for (int r = 0; r < shape.resources; ++r) {
        SyntheticResource resource;
        resource.configuration = Numbered("Conf", 4, r / std::max(1, shape.resourcesPerConfiguration) + 1);
        resource.name = Numbered("Res", 5, r + 1);
        resource.processorType = ProcessorTypeOf(r);
        resource.firstTaskNumber = taskNumber;
        const int count = perResource + (r < extra ? 1 : 0);
        // Names restart at Task001 in each resource; only taskNumber runs on through the project.
        for (int t = 0; t < count; ++t) resource.tasks.push_back(Numbered("Task", 3, t + 1));
        taskNumber += count;
        tree.push_back(std::move(resource));
    }
    return tree;
}

std::string IniText() {
    return std::string("[General]") + kLineEnd + "Name=Synthetic plant" + kLineEnd + "[PROCTYPES]" + kLineEnd +
           "Type1=QZR_A" + kLineEnd + "Type2=QZR_B" + kLineEnd;
}

std::string NodeListText(const std::vector<SyntheticResource>& tree) {
    std::string text;
    std::string configuration;
    for (const SyntheticResource& resource : tree) {
        // Compares with the previous resource only, so resources of one configuration must be
        // adjacent, as SyntheticTree leaves them.
        if (resource.configuration != configuration) {
            configuration = resource.configuration;
            text += "CONFIGURATION,1," + configuration + kLineEnd;
        }
        text += "RESOURCE,2," + resource.name + "," + resource.processorType + kLineEnd;
        for (const std::string& task : resource.tasks)
            text += "TASK,3," + task + ",Program," + resource.processorType + kLineEnd;
    }
    return text;
}

std::string ResourceSettingsText(int lines, int resourceNumber, bool offDefault) {
    std::string text = std::string("RESOURCE") + kLineEnd;
    text += std::string("\tBOOL8_OPTION: YES") + kLineEnd;
    text += std::string(offDefault || resourceNumber % 20 == 0 ? "\tINDEX_CHECK: YES" : "\tINDEX_CHECK: NO") + kLineEnd;
    text += std::string("\tBOOT_PROJECT: NO") + kLineEnd;
    text += std::string("\tPROCESS_DATA: MARKED") + kLineEnd;
    text += std::string("\tCSV: MARKED") + kLineEnd;
    text += std::string("\tUSE_RESERVE: MARKED_POUS") + kLineEnd;
    text += Numbered("\tIO_TARGET: PLC_", 5, resourceNumber + 1) + kLineEnd;
    const int fixedLines = 9;  // the header, seven settings and the footer
    // 30 lines give 21 parameters; below nine the loop adds none and the text still has nine
    // lines.
    for (int n = 0; n < lines - fixedLines; ++n) text += Numbered("\tPARAMETER_", 6, n + 1) + ": 1200" + kLineEnd;
    text += std::string("END_RESOURCE") + kLineEnd;
    return text;
}

std::string TaskSettingsText(int lines, int taskNumber) {
    std::string text = std::string("TYPE: CYCLIC") + kLineEnd;
    text += std::string(taskNumber % 100 == 99 ? "INTERVAL: T#15ms" : "INTERVAL: T#100ms") + kLineEnd;
    // Starts at 2 for the two lines already written, so 6 lines end with WATCHDOG_004.
    for (int n = 2; n < lines; ++n) text += Numbered("WATCHDOG_", 3, n - 1) + ": T#200ms" + kLineEnd;
    return text;
}

std::string RevisionText() {
    return std::string("Revision 1.0.0.1 (build 4711)") + kLineEnd;
}

}  // namespace qent::bench
