// The checking work that a correct hook run cannot leave out, done on texts already in memory, for
// the floor program's --required-work: the task interval test of a task settings file, the forced
// settings of a resource settings file (its new bytes made, or compared with the old ones) and the
// search for its I/O target line. Written plainly for the bench's projects, whose files are ASCII
// in a single-byte code page; the bench checks that the floor finds what the hook finds.
#ifndef QENT_BENCH_FLOOR_WORK_H
#define QENT_BENCH_FLOOR_WORK_H

#include <string>
#include <string_view>

namespace qent::bench {

// The time unit of a task's processor type, in milliseconds.
int TaskUnit(std::string_view processorType);

// Whether the task file's lines, cut at " ,():=;\r\n" into a key and a value, hold an INTERVAL
// that is no whole multiple of `unit` before a TYPE line that is not CYCLIC ends the test.
bool IntervalBreaksUnit(std::string_view taskText, int unit);

struct SettingsVerdict {
    bool settingChanged = false;  // a setting line was replaced or added: the progress message
    bool differs = false;         // the new bytes are not the old ones: the file is written
};

// The settings file that `oldText` becomes, each line searched for the header and the six keys:
// with `made`, its new bytes are made there; without, they are compared with the old ones as they
// come.
SettingsVerdict ForceSettings(std::string_view oldText, std::string* made);

// Whether a line's first field (cut at tab, blank and colon) is IO_TARGET, with a second field.
bool DefinesIoTarget(std::string_view settingsText);

}  // namespace qent::bench

#endif
