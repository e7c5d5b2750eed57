#include "settings/set_defaults.h"

#include <exception>
#include <memory>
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
    outcome.file = text::ResourceSettingsPath(resourceDir, resourceName);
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
    return outcome;
}

}  // namespace qent

namespace qent::engine {

bool SettingChanged(const SettingsOutcome& outcome) {
    return outcome.result == SettingsResult::kChanged && !outcome.lineEndsOnly;
}

SettingsOutcome SetResourceDefaults(const std::string& resourceDir, const std::string& resourceName, WriteMode mode,
                                    bool wantsChangeBytes) {
    SettingsOutcome outcome;
    try {
        const std::unique_ptr<writes::Writer> writer = writes::MakeWriter(mode, wantsChangeBytes);
        outcome = ForceSettingsFile(resourceDir, resourceName, *writer);
        std::vector<FileChange> changes = writer->TakeChanges();
        if (!changes.empty()) outcome.change = std::move(changes.front());
    } catch (const std::exception&) {
        outcome.result = SettingsResult::kFailed;
        outcome.failure = WriteFailure::kOutOfMemory;
    }
    return outcome;
}

}  // namespace qent::engine
