// `qent run --check -- FILES`: a check of only the units of a project that some files concern, as
// a pre-commit hook passes the files of a commit. A file belongs to every unit that may touch it
// (UnitOfWork::mayTouch); the project's own inputs, the revision source and the project file mean
// every unit. Each chosen unit runs with the earlier units that touch one of its files, so that it
// reads what they would have written, and its findings are those of the whole check.
#ifndef QENT_CLI_CHANGED_FILES_H
#define QENT_CLI_CHANGED_FILES_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine.h"

namespace qent::cli {

// The files of a commit and what they mean to one project. Paths are ANSI text, absolute.
struct ChangedFilesQuery {
    std::vector<std::string> files;
    // The files that mean the whole project: its INI file, node list and project file.
    std::vector<std::string> wholeProject;
    std::string revisionSource;  // InstallPath's revision file; empty when InstallPath is not set
};

// The units that a run of the project runs for those files; it stands between the run and its sink
// so that a unit passed over is not reported as reached either.
class ChangedFiles final : public engine::UnitObserver, public engine::FindingSink {
public:
    // A first walk of the project that runs no unit and learns what each may touch.
    ChangedFiles(const engine::RunInputs& inputs, int32_t languageId, const ChangedFilesQuery& query);

    // The walk could not go through the project: the whole run is to tell why.
    bool Unwalked() const { return walked_.unreadableInput != engine::RunInput::kNone; }
    // What the first walk went over: the node list's counts, for a check that runs no unit.
    const engine::RunOutcome& Walked() const { return walked_; }
    bool Whole() const { return whole_; }
    size_t Units() const { return chosen_.size(); }
    size_t Chosen() const;
    // Whether the run ran the unit of these names (UTF-8, as reports and baselines give them): the
    // task's for a task unit, the resource's with no task for a resource unit.
    bool RanUnitOf(const std::string& configuration, const std::string& resource, const std::string& task) const;

    // The sink that the run's findings go to through this one.
    void Forward(engine::FindingSink& sink) { sink_ = &sink; }

    bool Runs(const engine::UnitOfWork& unit, engine::FindingSink& sink) override;
    void Ran(const engine::UnitOfWork& unit, const std::vector<engine::OpenedFile>& opened) override;

    void Take(const engine::Finding& finding) override { sink_->Take(finding); }
    void Reached(const engine::Place& place) override;
    void Changed(const engine::FileChange& change) override { sink_->Changed(change); }
    bool WantsChanges() const override { return sink_->WantsChanges(); }
    bool WantsChangeBytes() const override { return sink_->WantsChangeBytes(); }
    bool ReachesUncheckedTasks() const override { return sink_->ReachesUncheckedTasks(); }

private:
    using Names = std::tuple<std::string, std::string, std::string>;

    std::vector<bool> chosen_;  // by unit index
    std::set<Names> chosenNames_;
    engine::RunOutcome walked_;
    bool whole_ = false;
    engine::FindingSink* sink_ = nullptr;
    bool passingOver_ = false;  // the run is about to reach the line of a unit passed over
};

}  // namespace qent::cli

#endif
