#include "commands/check_cache.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cache/unit_cache.h"
#include "common/exit_codes.h"
#include "common/text_encoding.h"
#include "platform/platform.h"

namespace qent::cli {

namespace {

namespace fs = std::filesystem;

// As the cache directory tagging convention asks: a tool that skips caches knows the folder by it.
constexpr const char* kCacheTag =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This file is a cache directory tag created by qent.\n"
    "# For information about cache directory tags see https://bford.info/cachedir/\n";

engine::FileStamp StampOf(const platform::FileIdentity& identity) {
    return {identity.size, identity.modified, identity.changed, identity.volume, identity.file};
}

void AddIdentity(std::string& id, const std::string& path) {
    if (const std::optional<platform::FileIdentity> identity = platform::IdentifyFile(path)) {
        id += '|' + std::to_string(identity->size) + '|' + std::to_string(identity->modified) + '|' +
              std::to_string(identity->changed) + '|' + std::to_string(identity->volume) + '|' +
              std::to_string(identity->file);
    } else {
        // A build that cannot tell itself apart keeps no cache that another build could take.
        id += "|unknown";
    }
}

// Which qent wrote a cache. Development builds share one version, so the version is not enough:
// the program file itself and the engineering library it loads, by their size, times and file
// id, tell one build from another.
std::string BuildId() {
    std::string id = platform::BuildDescription();
    AddIdentity(id, platform::HostProgramPath());
    AddIdentity(id, Utf8ToAnsi(platform::BundledModulePath("QentEngCommonLib")));
    return id;
}

void AddField(std::string& key, std::string_view field) {
    key += field;
    key += '\n';
}

void AddSetting(std::string& key, const engine::SettingsValue& value) {
    AddField(key, value.text ? "=" + *value.text : std::string("none"));
}

// What a unit was given: the same key and the same file stamps make the same findings. Its line
// number and its indexes are left out: the unit that takes the entry gives its own.
std::string UnitKey(const engine::UnitOfWork& unit, int32_t languageId,
                    const std::optional<std::vector<std::string>>& processorTypes, const engine::Setup& setup) {
    std::string key;
    AddField(key, std::to_string(languageId));
    AddField(key, std::to_string(platform::AnsiCodePage()));
    AddField(key, unit.taskPass ? "tasks" : "resources");
    AddField(key, std::to_string(static_cast<int>(unit.line)));
    for (const std::string* field :
         {&unit.name, &unit.resourceType, &unit.taskType, &unit.configuration, &unit.resource, &unit.resourceDir})
        AddField(key, *field);
    AddField(key, unit.namesSafe ? "safe" : "unsafe");
    AddField(key, std::to_string(unit.listedTimes));
    if (!unit.taskPass && unit.line == engine::UnitOfWork::LineKind::kResource) {
        AddField(key, "types " + std::to_string(processorTypes ? processorTypes->size() : 0));
        if (processorTypes)
            for (const std::string& type : *processorTypes) AddField(key, type);
        AddSetting(key, setup.installPath);
        AddSetting(key, setup.sim);
    }
    return key;
}

std::string Fnv(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) out[static_cast<size_t>(i)] = kHex[hash & 0xF];
    return out;
}

// A unit as the plan saw it, before the check.
struct PlannedUnit {
    std::string key;
    std::vector<std::string> touched, written;  // same-file keys
    bool cached = false;                        // one that the cache keeps: it opens files
};

// Sees every unit of the project and runs none of them: the node list walked once more, no other
// file opened.
class Planner final : public engine::FindingSink, public engine::UnitObserver {
public:
    Planner(int32_t languageId, const std::optional<std::vector<std::string>>& types, const engine::Setup& setup)
        : languageId_(languageId), types_(types), setup_(setup) {}
    void Take(const engine::Finding& /*finding*/) override {}
    bool ReachesUncheckedTasks() const override { return false; }
    bool Runs(const engine::UnitOfWork& unit, engine::FindingSink& /*sink*/) override {
        if (unit.index != units.size()) return false;
        PlannedUnit planned;
        planned.cached = !unit.mayTouch.empty();
        if (planned.cached) {
            planned.key = UnitKey(unit, languageId_, types_, setup_);
            for (const std::string& path : unit.mayTouch) planned.touched.push_back(engine::SameFileKey(path));
            for (const std::string& path : unit.mayWrite) planned.written.push_back(engine::SameFileKey(path));
        }
        units.push_back(std::move(planned));
        return false;
    }
    void Ran(const engine::UnitOfWork& /*unit*/, const std::vector<engine::OpenedFile>& /*opened*/) override {}

    std::vector<PlannedUnit> units;

private:
    int32_t languageId_;
    const std::optional<std::vector<std::string>>& types_;
    const engine::Setup& setup_;
};

// The groups of units that share a file that one of them may change: each unit's group is named by
// its members' keys, so that an entry made in another group (a unit added or gone) is not taken.
std::vector<std::string> GroupsOf(const std::vector<PlannedUnit>& units, std::vector<size_t>& root) {
    root.resize(units.size());
    std::iota(root.begin(), root.end(), size_t{0});
    const auto find = [&](size_t unit) {
        while (root[unit] != unit) unit = root[unit] = root[root[unit]];
        return unit;
    };
    std::unordered_map<std::string, size_t> writers;  // a written file: the first unit that may write it
    for (size_t unit = 0; unit < units.size(); ++unit)
        for (const std::string& file : units[unit].written) writers.emplace(file, unit);
    std::unordered_map<std::string, size_t> first;
    for (size_t unit = 0; unit < units.size(); ++unit)
        for (const std::string& file : units[unit].touched) {
            if (writers.count(file) == 0) continue;
            const auto [place, added] = first.emplace(file, unit);
            if (!added) root[find(unit)] = find(place->second);
        }
    for (size_t unit = 0; unit < units.size(); ++unit) root[unit] = find(unit);
    std::vector<std::string> members(units.size());
    for (size_t unit = 0; unit < units.size(); ++unit)
        if (units[unit].cached) members[root[unit]] += units[unit].key + '\x1e';
    std::vector<std::string> groups(units.size());
    for (size_t unit = 0; unit < units.size(); ++unit) groups[unit] = Fnv(members[root[unit]]);
    return groups;
}

class Cache final : public CheckCache, public engine::FindingSink, public engine::UnitObserver {
public:
    Cache(std::string file, engine::RunInputs inputs, int32_t languageId, const engine::Setup& setup, bool diff)
        : file_(std::move(file)),
          inputs_(std::move(inputs)),
          languageId_(languageId),
          setup_(setup),
          diff_(diff),
          build_(BuildId()) {}

    // Reads the cache and decides, for every unit of the project, whether it is served.
    void Plan() {
        Load();
        types_ = engine::ProcessorTypes(inputs_.iniFile);
        Planner planner(languageId_, types_, setup_);
        engine::Run(inputs_, languageId_, engine::WriteMode::kDryRun, planner, &planner);
        planned_ = std::move(planner.units);
        std::vector<size_t> root;
        groups_ = GroupsOf(planned_, root);
        std::unordered_map<std::string, size_t> byKey;
        for (size_t entry = 0; entry < loaded_.size(); ++entry) byKey[loaded_[entry].key] = entry;
        served_.assign(planned_.size(), std::nullopt);
        std::vector<bool> groupMisses(planned_.size(), false);
        for (size_t unit = 0; unit < planned_.size(); ++unit) {
            if (!planned_[unit].cached) continue;
            const auto found = byKey.find(planned_[unit].key);
            if (found != byKey.end() && Usable(loaded_[found->second], groups_[unit]))
                served_[unit] = found->second;
            else
                groupMisses[root[unit]] = true;
        }
        for (size_t unit = 0; unit < planned_.size(); ++unit)
            if (groupMisses[root[unit]]) served_[unit].reset();
    }

    engine::FindingSink& Over(engine::FindingSink& reports) override {
        reports_ = &reports;
        return *this;
    }
    engine::UnitObserver& Observer() override { return *this; }
    size_t ServedChanges() const override { return servedChanges_; }

    void Save(const engine::RunOutcome& outcome, std::ostream& err) override {
        if (outcome.unreadableInput != engine::RunInput::kNone || !outcome.throughProject) return;
        if (!changed_ && next_.size() == loaded_.size() && loadedBuild_) return;
        UnitCache cache{build_, std::move(next_)};
        if (!Replaced(CacheText(cache)))
            err << "qent: cannot write the cache " << AnsiToUtf8(file_) << "; the next check runs uncached\n";
    }

    // ---- The sink: every event passes on to the reports; a unit's own are learnt on the way.

    void Take(const engine::Finding& finding) override {
        if (recording_) Learn(finding);
        reports_->Take(finding);
    }
    void Reached(const engine::Place& place) override {
        // The run tells of a unit that it passed over that it reached its line: the entry has told so.
        if (passedOver_) return;
        if (recording_) {
            const bool task = unit_.taskPass;
            keep_ = keep_ && place.configuration == unit_.configuration && place.resource == unit_.resource &&
                    place.index == (task ? unit_.taskIndex : unit_.resourceIndex.value_or(0));
            CachedEvent event;
            event.kind = CachedEvent::Kind::kReached;
            event.task = place.task;
            entry_.events.push_back(std::move(event));
        }
        reports_->Reached(place);
    }
    void Changed(const engine::FileChange& change) override {
        if (recording_) {
            keep_ = keep_ && change.resourceIndex == (change.resourceIndex ? unit_.resourceIndex : std::nullopt);
            CachedEvent event;
            event.kind = CachedEvent::Kind::kChanged;
            event.change = change;
            event.change.before.reset();
            event.change.after.reset();
            event.hasResourceIndex = change.resourceIndex.has_value();
            entry_.events.push_back(std::move(event));
        }
        reports_->Changed(change);
    }
    bool WantsChanges() const override { return reports_->WantsChanges(); }
    bool WantsChangeBytes() const override { return reports_->WantsChangeBytes(); }
    bool ReachesUncheckedTasks() const override { return reports_->ReachesUncheckedTasks(); }

    // ---- The observer.

    bool Runs(const engine::UnitOfWork& unit, engine::FindingSink& /*sink*/) override {
        recording_ = false;
        passedOver_ = false;
        if (unit.mayTouch.empty()) return true;
        const bool planned = unit.index < planned_.size() && planned_[unit.index].cached &&
                             planned_[unit.index].key == UnitKey(unit, languageId_, types_, setup_);
        if (planned && served_[unit.index]) {
            Serve(unit, loaded_[*served_[unit.index]]);
            passedOver_ = true;
            return false;
        }
        changed_ = true;
        if (!planned) return true;
        recording_ = true;
        keep_ = true;
        unit_ = unit;
        entry_ = CacheEntry{planned_[unit.index].key, groups_[unit.index], std::nullopt, {}, {}};
        return true;
    }

    void Ran(const engine::UnitOfWork& unit, const std::vector<engine::OpenedFile>& opened) override {
        if (!recording_) return;
        recording_ = false;
        const auto recorded = [&](const std::string& path) {
            for (const CachedFile& file : entry_.files)
                if (file.path == path) return true;
            return false;
        };
        for (const engine::OpenedFile& file : opened) {
            if (recorded(file.path)) continue;
            // Not opened, yet there: held by another program or not readable, which a stamp does not
            // tell of. Opened, yet without a stamp: nothing to know it again by.
            if (file.missing ? platform::IdentifyFile(file.path).has_value() : !file.stamp) keep_ = false;
            entry_.files.push_back({file.path, file.missing ? std::nullopt : file.stamp});
        }
        // The files it did not open (a copy that is already the same, say) as they are now.
        for (const std::string& path : unit.mayTouch) {
            if (recorded(path)) continue;
            const std::optional<platform::FileIdentity> now = platform::IdentifyFile(path);
            entry_.files.push_back({path, now ? std::optional<engine::FileStamp>(StampOf(*now)) : std::nullopt});
        }
        if (keep_) next_.push_back(std::move(entry_));
    }

private:
    void Load() {
        std::optional<platform::InputFile> input = platform::InputFile::Open(file_);
        if (!input) return;
        std::string text;
        try {
            char buffer[65536];
            for (long long got = 0; (got = input->Read(buffer, sizeof buffer)) > 0;) {
                if (text.size() + static_cast<size_t>(got) > platform::kLargestWholeFile) return;
                text.append(buffer, static_cast<size_t>(got));
            }
        } catch (const std::bad_alloc&) {
            return;
        }
        const std::optional<platform::FileIdentity> identity = input->Identity();
        std::optional<UnitCache> cache = ParseUnitCache(text);
        if (!cache || cache->build != build_) return;
        loadedBuild_ = true;
        loaded_ = std::move(cache->entries);
        // An entry that the file itself holds was written when the file was: its time stands for it.
        for (CacheEntry& entry : loaded_) {
            if (entry.writtenAt) continue;
            if (identity)
                entry.writtenAt = identity->modified;
            else
                entry.key.clear();  // its time unknown: never taken
        }
    }

    // The entry stands for the unit: made in the same group, its files as they were, none of them
    // changed at or after the time the entry was written (a change within the times' resolution
    // would not show), and, for a diff, no change planned.
    bool Usable(const CacheEntry& entry, const std::string& group) const {
        if (entry.key.empty() || entry.group != group || !entry.writtenAt) return false;
        for (const CachedFile& file : entry.files) {
            const std::optional<platform::FileIdentity> now = platform::IdentifyFile(file.path);
            if (now.has_value() != file.stamp.has_value()) return false;
            if (!now) continue;
            if (StampOf(*now) != *file.stamp) return false;
            if (file.stamp->modified >= *entry.writtenAt || file.stamp->changed >= *entry.writtenAt) return false;
        }
        if (diff_)
            for (const CachedEvent& event : entry.events)
                if (event.kind == CachedEvent::Kind::kChanged) return false;
        return true;
    }

    void Serve(const engine::UnitOfWork& unit, const CacheEntry& entry) {
        for (const CachedEvent& event : entry.events) {
            switch (event.kind) {
                case CachedEvent::Kind::kFinding: {
                    engine::Finding finding = event.finding;
                    finding.message.format = event.format ? event.format->c_str() : nullptr;
                    finding.resourceIndex = event.hasResourceIndex ? unit.resourceIndex : std::nullopt;
                    finding.taskIndex = event.hasTaskIndex ? std::optional<size_t>(unit.taskIndex) : std::nullopt;
                    reports_->Take(finding);
                    break;
                }
                case CachedEvent::Kind::kReached: {
                    engine::Place place{unit.configuration, unit.resource, event.task,
                                        event.task.empty() ? unit.resourceIndex.value_or(0) : unit.taskIndex,
                                        event.task.empty() ? std::nullopt : unit.resourceIndex};
                    reports_->Reached(place);
                    break;
                }
                case CachedEvent::Kind::kChanged: {
                    engine::FileChange change = event.change;
                    change.resourceIndex = event.hasResourceIndex ? unit.resourceIndex : std::nullopt;
                    ++servedChanges_;
                    reports_->Changed(change);
                    break;
                }
            }
        }
        next_.push_back(entry);
    }

    // What a finding of a unit's own may be kept for: not one of the node list's (its line and
    // its bytes are not in the key), nor one of memory or of another program's hold, which no
    // file's stamp tells of.
    void Learn(const engine::Finding& finding) {
        keep_ = keep_ && finding.file != inputs_.nodesFile && finding.rule != engine::Rule::kOutOfMemory &&
                finding.failure != engine::WriteFailure::kHeld &&
                (!finding.resourceIndex || finding.resourceIndex == unit_.resourceIndex) &&
                (!finding.taskIndex || *finding.taskIndex == unit_.taskIndex);
        CachedEvent event;
        event.kind = CachedEvent::Kind::kFinding;
        event.finding = finding;
        if (finding.message.format != nullptr) event.format = std::string(finding.message.format);
        event.finding.message.format = nullptr;
        event.hasResourceIndex = finding.resourceIndex.has_value();
        event.hasTaskIndex = finding.taskIndex.has_value();
        entry_.events.push_back(std::move(event));
    }

    // The whole cache through a new file and a replace: a check killed at any instant, or two at
    // once, leave one whole cache or the other.
    bool Replaced(const std::string& text) const {
        if (!platform::InputFile::Open(file_) && !platform::AppendToFile(file_, {})) return false;
        std::optional<platform::HeldFile> held = platform::HeldFile::Open(file_);
        if (!held) return platform::LastFileError() == platform::FileError::kHeld;  // another check writes it
        return held->Replace(text);
    }

    const std::string file_;  // ANSI
    const engine::RunInputs inputs_;
    const int32_t languageId_;
    const engine::Setup& setup_;
    const bool diff_;
    const std::string build_;
    std::optional<std::vector<std::string>> types_;
    std::vector<CacheEntry> loaded_;
    bool loadedBuild_ = false;
    std::vector<PlannedUnit> planned_;
    std::vector<std::string> groups_;
    std::vector<std::optional<size_t>> served_;  // the entry that serves each unit
    engine::FindingSink* reports_ = nullptr;
    std::vector<CacheEntry> next_;  // the entries of this check, in its order
    bool changed_ = false;          // a unit ran
    bool recording_ = false, passedOver_ = false, keep_ = false;
    engine::UnitOfWork unit_;
    CacheEntry entry_;
    size_t servedChanges_ = 0;
};

bool IsLink(const fs::path& path) {
    std::error_code failed;
    return fs::is_symlink(fs::symlink_status(path, failed));
}

// Writes a file of the folder's own when it is not there yet.
bool Provided(const fs::path& folder, const char* name, std::string_view text) {
    const fs::path path = folder / name;
    std::error_code failed;
    const fs::file_status status = fs::symlink_status(path, failed);
    if (fs::exists(status)) return fs::is_regular_file(status);
    return platform::AppendToFile(Utf8ToAnsi(path.u8string()), text);
}

}  // namespace

std::unique_ptr<CheckCache> OpenCheckCache(const std::string& folder, const engine::RunInputs& inputs,
                                           int32_t languageId, const engine::Setup& setup, bool diff,
                                           std::ostream& err) {
    const fs::path path = fs::u8path(folder);
    std::error_code failed;
    const auto uncached = [&](const char* why) {
        err << "qent: the cache folder " << folder << " " << why << "; the check runs uncached\n";
        return std::unique_ptr<CheckCache>();
    };
    if (IsLink(path)) return uncached("is a link");
    const fs::file_status status = fs::status(path, failed);
    if (fs::exists(status) && !fs::is_directory(status)) return uncached("is not a folder");
    // Another check may make the folder in the same instant: a folder there afterwards will do.
    if (!fs::exists(status) && !fs::create_directories(path, failed) && !fs::is_directory(path, failed))
        return uncached("cannot be made");
    const fs::path file = path / kCacheFileName;
    const fs::file_status fileStatus = fs::symlink_status(file, failed);
    if (fs::exists(fileStatus) && !fs::is_regular_file(fileStatus)) return uncached("holds a cache that is no file");
    if (!Provided(path, kCacheTagName, kCacheTag) || !Provided(path, kCacheIgnoreName, "*\n"))
        return uncached("cannot be written");
    auto cache = std::make_unique<Cache>(Utf8ToAnsi(file.u8string()), inputs, languageId, setup, diff);
    cache->Plan();
    return cache;
}

int CleanCache(const std::string& folder, std::ostream& out, std::ostream& err) {
    const fs::path path = fs::u8path(folder);
    std::error_code failed;
    if (IsLink(path)) {
        err << "qent: " << folder << " is a link, not a cache folder; nothing removed\n";
        return kExitUsage;
    }
    const fs::file_status status = fs::status(path, failed);
    if (!fs::exists(status)) {
        out << "cache: " << folder << " holds no cache\n";
        return kExitClean;
    }
    if (!fs::is_directory(status)) {
        err << "qent: " << folder << " is not a cache folder; nothing removed\n";
        return kExitUsage;
    }
    const std::string leftOver = std::string(kCacheFileName) + std::string(platform::HeldFile::kNewFileSuffix);
    std::vector<fs::path> ours;
    for (fs::directory_iterator item(path, failed), end; !failed && item != end; item.increment(failed)) {
        const std::string name = item->path().filename().u8string();
        const bool known =
            name == kCacheFileName || name == kCacheTagName || name == kCacheIgnoreName || name == leftOver;
        if (!known || !fs::is_regular_file(fs::symlink_status(item->path(), failed))) {
            err << "qent: " << folder << " holds " << name << ", which qent did not write; nothing removed\n";
            return kExitUsage;
        }
        ours.push_back(item->path());
    }
    if (failed) {
        err << "qent: cannot read the cache folder " << folder << "\n";
        return kExitCannotStart;
    }
    for (const fs::path& file : ours)
        if (!fs::remove(file, failed)) {
            err << "qent: cannot remove " << file.u8string() << "\n";
            return kExitCannotStart;
        }
    if (!fs::remove(path, failed)) {
        err << "qent: cannot remove the cache folder " << folder << "\n";
        return kExitCannotStart;
    }
    out << "cache: " << folder << " removed\n";
    return kExitClean;
}

}  // namespace qent::cli
