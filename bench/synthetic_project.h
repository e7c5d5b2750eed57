// The texts of a synthetic control project of a chosen size: the node list, the INI file with its
// processor-type list, the resource and task settings files and the revision file. The project
// generator writes them to disk; the micro-benchmarks feed them to the readers straight from memory.
#ifndef QENT_BENCH_SYNTHETIC_PROJECT_H
#define QENT_BENCH_SYNTHETIC_PROJECT_H

#include <string>
#include <vector>

namespace qent::bench {

struct ProjectShape {
    int resources = 100;
    int tasks = 1000;  // spread evenly over the resources
    int resourcesPerConfiguration = 10;
    int settingsLines = 30;  // lines of each resource settings file, header and footer included
    int taskLines = 6;       // lines of each task settings file
};

// One resource of the tree as the node list names it.
struct SyntheticResource {
    std::string configuration;
    std::string name;
    std::string processorType;
    std::vector<std::string> tasks;
    int firstTaskNumber = 0;  // position of its first task among all tasks of the project
};

// Nine resources in ten have a processor type of the INI file's list; the tenth has one that is
// not listed, so it only gets the revision file and its task checks.
std::vector<SyntheticResource> SyntheticTree(const ProjectShape& shape);

// "[PROCTYPES]" with the two listed processor types.
std::string IniText();

// CONFIGURATION, RESOURCE and TASK lines in the host's order, CR LF ended.
std::string NodeListText(const std::vector<SyntheticResource>& tree);

// A settings file of `lines` lines in its rewritten form: header, the six forced settings, the
// I/O target, further settings, footer. Every twentieth resource, or with `offDefault` every one,
// has one setting off its default, so that the next run has something to change.
std::string ResourceSettingsText(int lines, int resourceNumber, bool offDefault = false);

// A cyclic task; one task in a hundred has an interval that breaks the 10 ms unit.
std::string TaskSettingsText(int lines, int taskNumber);

std::string RevisionText();

}  // namespace qent::bench

#endif
