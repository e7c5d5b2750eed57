#include "settings/set_defaults.h"

#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "project/tool_layout.h"
#include "settings/resource_defaults.h"

namespace qent {

engine::SettingsOutcome ForceSettingsFile(const std::string& resourceDir, const std::string& resourceName,
                                          writes::Writer& writer) {
    engine::SettingsOutcome outcome;
    // Joined rather than formatted into a bounded message, so that a long path is never cut into
    // the name of another file.
    outcome.file = layout::ResourceSettingsPath(resourceDir, resourceName);
    const unsigned codePage = platform::AnsiCodePage();
    bool settingChanged = false;
    const writes::RewriteResult written =
        writer.Rewrite(outcome.file, [&](std::string_view oldBytes, writes::TextSink& out) {
            ForceResourceDefaults(oldBytes, codePage, settingChanged, out);
        });
    outcome.failure = written.failure;
    if (!written.done) return outcome;
    // Any difference is written, also one that is no change of a setting (line ends, a header).
    outcome.result = written.differs ? engine::SettingsResult::kChanged : engine::SettingsResult::kUnchanged;
    outcome.lineEndsOnly = written.differs && !settingChanged;
    outcome.inPlace = written.inPlace;
    outcome.afterWrite = written.afterWrite;
    return outcome;
}

}  // namespace qent

namespace qent::engine {

bool SettingChanged(const SettingsOutcome& outcome) {
    return outcome.result == SettingsResult::kChanged && !outcome.lineEndsOnly;
}

namespace {

// Keeps the one change that a forcing makes; its would-change finding says nothing more.
class ChangeKept final : public FindingSink {
public:
    explicit ChangeKept(ChangeBytes bytes) : bytes_(bytes) {}
    void Take(const Finding&) override {}
    void Changed(const FileChange& change) override { change_ = change; }
    bool WantsChanges() const override { return true; }
    bool WantsChangeBytes() const override { return bytes_ == ChangeBytes::kKept; }
    std::optional<FileChange>& Change() { return change_; }

private:
    ChangeBytes bytes_;
    std::optional<FileChange> change_;
};

}  // namespace

SettingsOutcome SetResourceDefaults(const std::string& resourceDir, const std::string& resourceName, WriteMode mode,
                                    ChangeBytes bytes) {
    SettingsOutcome outcome;
    try {
        ChangeKept kept(bytes);
        const std::unique_ptr<writes::Writer> writer = writes::MakeWriter(mode);
        writer->Direct(&kept, writes::ChangePlace{{}, resourceName, std::nullopt}, nullptr);
        outcome = ForceSettingsFile(resourceDir, resourceName, *writer);
        outcome.change = std::move(kept.Change());
    } catch (const std::exception&) {
        // Nothing was written: the file is written last, and nothing after it throws.
        outcome.result = SettingsResult::kFailed;
        outcome.failure = WriteFailure::kOutOfMemory;
    }
    return outcome;
}

}  // namespace qent::engine
