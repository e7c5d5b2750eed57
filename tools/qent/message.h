// A message of a run as qent reports it: what the library sent through one of the host's two
// callbacks, or a file that `--check` found the run would change; and where it points.
#ifndef QENT_CLI_MESSAGE_H
#define QENT_CLI_MESSAGE_H

#include <cstdint>
#include <optional>
#include <string>

namespace qent::cli {

enum class MessageKind { kProgress, kError, kWouldChange };

// "progress", "error" or "would change": the `kind` of the JSON forms and the text lines' prefix.
const char* KindName(MessageKind kind);

struct Message {
    MessageKind kind = MessageKind::kError;
    int32_t code = 0;  // the error callback's code; 0 for the others
    std::string text;  // UTF-8; for a would-change entry, the file's path
    std::string diff;  // a would-change entry's unified diff, when one was asked for
};

// What a message is about, read from its text and the run's inputs.
enum class Rule {
    kDefaultsForced,  // a resource's settings were set to their defaults
    kMissingTarget,   // a resource has no I/O target definition
    kTaskInterval,    // a task's interval is no multiple of its processor type's time unit
    kFileOpenError,   // an input file could not be read
    kWouldChange,     // --check: the run would change this file
    kOtherError,      // an error message of a form qent does not know
    kOtherProgress,   // a progress message of a form qent does not know
};

// A rule's short name: "task-interval", "file-open-error", ...
const char* RuleId(Rule rule);

// Where a message points: the resource or task of the node list it names, and a file with, where
// the message has one, its line.
struct Location {
    Rule rule = Rule::kOtherError;
    std::optional<size_t> resource;  // index into RunPlan::resources
    std::optional<size_t> task;      // index into RunPlan::tasks
    // The file, relative to the project folder with '/' separators when it lies inside it, else
    // its path as the message names it (UTF-8). Empty when the message names no file.
    std::string file;
    bool fileInProject = false;
    bool runInput = false;  // the file is the run's INI file or node list
    int line = 0;           // 1-based; 0 when there is no line
};

struct LocatedMessage {
    Message message;
    Location location;
};

}  // namespace qent::cli

#endif
