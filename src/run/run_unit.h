// The run as units of work: one unit for each line of the node list in each pass, made from what
// the walk gives for the line and run in the order of the lines. The INI read, the node list's
// open, the task switch and an empty node list are steps of the run around them.
#ifndef QENT_RUN_RUN_UNIT_H
#define QENT_RUN_RUN_UNIT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/engine.h"
#include "run/node_walk.h"
#include "tasks/task_interval.h"
#include "writes/writer.h"

namespace qent {

enum class Pass { kResources, kTasks };

// What the units of one run share.
struct RunContext {
    int32_t languageId;
    unsigned codePage;  // for telling node names apart from paths
    std::string nodesFile;
    writes::Writer& writer;
    TaskFileRoom room;      // lent from task to task
    engine::Place reached;  // what the sink heard of the line last reached, its names kept
    size_t units = 0;       // the units made so far
};

class RunUnit {
public:
    RunUnit(Pass pass, const WalkedLine& line, RunContext& context)
        : pass_(pass), line_(line), context_(context), index_(context.units++) {}
    // A unit of a context of its own (one that runs beside others), numbered as the run counted it.
    RunUnit(Pass pass, const WalkedLine& line, RunContext& context, size_t index)
        : pass_(pass), line_(line), context_(context), index_(index) {}

    Pass GetPass() const { return pass_; }
    // Which unit of the run it is, 0-based: the resource pass's lines, then the task pass's.
    size_t Index() const { return index_; }
    const WalkedLine& Line() const { return line_; }

    // The files that the unit may open, read or write, as it would build their paths (the
    // revision file's source from InstallPath as it reads now). Not asked for by the run itself.
    // With `mayWrite`, those of them that the unit may change are added there.
    std::vector<std::string> MayTouch(std::vector<std::string>* mayWrite = nullptr) const;

    // The unit's work: its findings and changes go to `sink` as they come. With `opened`, each
    // file that the unit opened or tried to open is recorded there, in order.
    void Run(engine::FindingSink& sink, std::vector<writes::OpenedFile>* opened) const;
    // What the run tells the sink of a unit that it passes over: that it reached the line.
    void ReachOnly(engine::FindingSink& sink) const;
    // The unit as a face sees it; without `mayTouch` when `withReach` is false, which reads the
    // settings for the revision file's source.
    engine::UnitOfWork Public(bool withReach = true) const;
    // The keys (FileKey) of the files that the unit may write or read, the revision file's source
    // aside: units that share one must run one after the other. Found from the line alone.
    std::vector<std::string> FileKeys() const;

private:
    void RunResourceLine(engine::FindingSink& sink) const;
    void RunTaskLine(engine::FindingSink& sink) const;

    Pass pass_;
    const WalkedLine& line_;
    RunContext& context_;
    size_t index_;
};

// Sees each unit of a run before and after it runs, with the files it opened; false from Before
// passes the unit over.
class UnitWatch {
public:
    virtual bool Before(const RunUnit& unit, engine::FindingSink& sink) = 0;
    virtual void After(const RunUnit& unit, const std::vector<writes::OpenedFile>& opened) = 0;

protected:
    ~UnitWatch() = default;
};

}  // namespace qent

#endif
