#include "commands/changed_files.h"

#include <algorithm>
#include <map>

#include "common/text_encoding.h"

namespace qent::cli {

namespace {

// What the first walk keeps of each unit.
struct SurveyedUnit {
    std::vector<std::string> touches;  // mayTouch
    std::tuple<std::string, std::string, std::string> names;
};

// The names that a report gives a unit's findings (UTF-8): a configuration line's own name, a
// resource line's configuration and resource, a task line's three.
std::tuple<std::string, std::string, std::string> NamesOf(const engine::UnitOfWork& unit) {
    using Line = engine::UnitOfWork::LineKind;
    switch (unit.line) {
        case Line::kConfiguration:
            return {AnsiToUtf8(unit.name), {}, {}};
        case Line::kResource:
            return {AnsiToUtf8(unit.configuration), AnsiToUtf8(unit.resource), {}};
        case Line::kTask:
            return {AnsiToUtf8(unit.configuration), AnsiToUtf8(unit.resource), AnsiToUtf8(unit.name)};
        case Line::kOther:
            break;
    }
    return {};
}

// Runs no unit, and keeps what each may touch.
class Survey final : public engine::UnitObserver, public engine::FindingSink {
public:
    bool Runs(const engine::UnitOfWork& unit, engine::FindingSink& /*sink*/) override {
        if (units.size() <= unit.index) units.resize(unit.index + 1);
        units[unit.index] = {unit.mayTouch, NamesOf(unit)};
        return false;
    }
    void Ran(const engine::UnitOfWork& /*unit*/, const std::vector<engine::OpenedFile>& /*opened*/) override {}
    void Take(const engine::Finding& /*finding*/) override {}
    bool ReachesUncheckedTasks() const override { return false; }

    std::vector<SurveyedUnit> units;
};

}  // namespace

ChangedFiles::ChangedFiles(const engine::RunInputs& inputs, int32_t languageId, const ChangedFilesQuery& query) {
    Survey survey;
    walked_ = engine::Run(inputs, languageId, engine::WriteMode::kDryRun, survey, &survey);
    std::set<std::string> named;
    for (const std::string& file : query.files) named.insert(engine::NamedFileKey(file));
    for (const std::string& file : query.wholeProject)
        whole_ = whole_ || (!file.empty() && named.count(engine::NamedFileKey(file)) > 0);
    if (!query.revisionSource.empty()) whole_ = whole_ || named.count(engine::NamedFileKey(query.revisionSource)) > 0;

    const size_t count = survey.units.size();
    chosen_.assign(count, whole_);
    // Which units touch each file, by the host's rule. The revision source links none: every
    // resource unit reads it and none writes it.
    const std::string revisionKey =
        query.revisionSource.empty() ? std::string() : engine::SameFileKey(query.revisionSource);
    std::map<std::string, std::vector<size_t>> touchedBy;
    std::vector<std::vector<std::string>> keys(count);
    for (size_t unit = 0; unit < count; ++unit) {
        for (const std::string& path : survey.units[unit].touches) {
            if (named.count(engine::NamedFileKey(path)) > 0) chosen_[unit] = true;
            std::string key = engine::SameFileKey(path);
            if (key == revisionKey) continue;
            touchedBy[key].push_back(unit);
            keys[unit].push_back(std::move(key));
        }
    }
    // Latest first, so that a unit chosen for a later one brings its own earlier ones in turn.
    for (size_t unit = count; unit-- > 0;) {
        if (!chosen_[unit]) continue;
        for (const std::string& key : keys[unit])
            for (const size_t earlier : touchedBy[key])
                if (earlier < unit) chosen_[earlier] = true;
    }
    for (size_t unit = 0; unit < count; ++unit)
        if (chosen_[unit]) chosenNames_.insert(survey.units[unit].names);
}

size_t ChangedFiles::Chosen() const {
    return static_cast<size_t>(std::count(chosen_.begin(), chosen_.end(), true));
}

bool ChangedFiles::RanUnitOf(const std::string& configuration, const std::string& resource,
                             const std::string& task) const {
    return whole_ || chosenNames_.count({configuration, resource, task}) > 0;
}

bool ChangedFiles::Runs(const engine::UnitOfWork& unit, engine::FindingSink& /*sink*/) {
    using Line = engine::UnitOfWork::LineKind;
    const bool runs = whole_ || (unit.index < chosen_.size() && chosen_[unit.index]);
    // The lines that the run reaches even when it passes their unit over.
    const bool reached = unit.taskPass ? unit.line == Line::kTask : unit.line == Line::kResource;
    passingOver_ = !runs && reached;
    return runs;
}

void ChangedFiles::Ran(const engine::UnitOfWork& /*unit*/, const std::vector<engine::OpenedFile>& /*opened*/) {}

void ChangedFiles::Reached(const engine::Place& place) {
    if (passingOver_) {
        passingOver_ = false;
        return;
    }
    sink_->Reached(place);
}

}  // namespace qent::cli
