// One entry of the engineering system log, as a line of text.
#ifndef QENT_ENGLIB_SYSLOG_ENTRY_H
#define QENT_ENGLIB_SYSLOG_ENTRY_H

#include <cstdint>
#include <string>
#include <string_view>

namespace qent::englib {

// A moment in local time, to the millisecond.
struct LocalTimestamp {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

LocalTimestamp CurrentLocalTime();

// `YYYY-MM-DD hh:mm:ss.mmm<TAB>level<TAB>component<TAB>0x<code in lower-case hex><TAB>source<TAB>
// line<TAB>message` and the platform's line end (CR LF on Windows, LF on Linux). Every CR or LF
// inside the source or the message becomes a blank, so that one entry is one line.
std::string SysLogEntry(const LocalTimestamp& time, int32_t level, int32_t component, uint32_t errorCode,
                        std::string_view source, int32_t line, std::string_view message);

}  // namespace qent::englib

#endif
