/*
 * Formats log entries as tab-separated text and supplies the local time for them. The two public
 * functions share only LocalTimestamp: SysLogEntry reads no clock, so the caller chooses the
 * moment. Source and message are the only caller text, so only they pass through AppendOnOneLine.
 */
#include "syslog_entry.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "platform/platform.h"

namespace qent::englib {

namespace {

// Works byte for byte, so a CR LF pair leaves two blanks.
void AppendOnOneLine(std::string& entry, std::string_view text) {
    for (const char c : text) entry += (c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

LocalTimestamp CurrentLocalTime() {
    using std::chrono::system_clock;
    const system_clock::time_point now = system_clock::now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    // Seconds and milliseconds come from one clock reading, so they belong together: 1234567 ms
    // gives 1234 s here and 567 ms below.
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000);
    const std::tm local = platform::LocalCalendarTime(seconds);
    LocalTimestamp time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond = static_cast<int>(sinceEpoch.count() % 1000);
    return time;
}

std::string SysLogEntry(const LocalTimestamp& time, int32_t level, int32_t component, uint32_t errorCode,
                        std::string_view source, int32_t line, std::string_view message) {
    // With a four-digit year and in-range time fields the head takes at most 59 characters plus
    // the terminator.
    char head[96];
    (void)std::snprintf(
        head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d.%03d\t%" PRId32 "\t%" PRId32 "\t0x%" PRIx32 "\t", time.year,
        time.month, time.day, time.hour, time.minute, time.second, time.millisecond, level, component, errorCode);
    std::string entry = head;
    AppendOnOneLine(entry, source);
    entry += '\t';
    entry += std::to_string(line);
    entry += '\t';
    AppendOnOneLine(entry, message);
    entry += platform::NativeLineEnd();
    return entry;
}

}  // namespace qent::englib
