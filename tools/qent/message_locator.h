// Reads what a message of the library is about from its text and the run's plan, without the
// library telling: the resource or task it names (a message names them at its end, in
// parentheses), and the file and line it points at.
#ifndef QENT_CLI_MESSAGE_LOCATOR_H
#define QENT_CLI_MESSAGE_LOCATOR_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "message.h"
#include "run_plan.h"

namespace qent::cli {

// The line (1-based) of a task settings file at which the interval check stops with a finding for
// the time unit `unit`: the first "INTERVAL" line whose number is no multiple of it, read as the
// check reads the file. Nothing when the check would stop without one.
std::optional<int> IntervalLine(std::string_view taskText, int32_t unit);

// The messages of one run, in the order they come: a resource or task named twice in the node
// list is taken at the place the run has reached.
class MessageLocator {
public:
    // `readFile` gives a file's bytes by its UTF-8 path, for finding a line in it.
    using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;
    MessageLocator(const RunPlan& plan, ReadFile readFile);

    Location Locate(const Message& message);
    // A file that --check found changed: `path` relative to the project ('/' separators) when
    // `inProject`, else as the argument string names it.
    Location LocateChangedFile(const std::string& path, bool inProject) const;

private:
    Location LocateProgress(const std::string& text);
    Location LocateError(const std::string& text);
    Location LocateUnreadFile(const std::string& path);
    void PointAtFile(const std::string& path, Location& location) const;

    const RunPlan& plan_;
    ReadFile readFile_;
    std::optional<size_t> resourceReached_;
    std::optional<size_t> taskReached_;
};

}  // namespace qent::cli

#endif
