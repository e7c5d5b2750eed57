// Test side of the host: callbacks that record every message the library sends, as the host's
// ProgressCallback and ErrorCallback receive them.
#ifndef QENT_TESTS_HOOK_RECORDER_H
#define QENT_TESTS_HOOK_RECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "host_text.h"
#include "text/text.h"

namespace qent::test {

struct HostMessage {
    bool isError = false;
    bool isNull = false;  // the message pointer was null
    std::u16string wide;  // the message as UTF-16
    // Error callback: the two "empty" texts, their pointers, the fourth argument and the code.
    std::u16string empty1, empty2;
    const QentWideChar* empty1Pointer = nullptr;
    const QentWideChar* empty2Pointer = nullptr;
    int32_t zero = -1;
    int32_t code = -1;
    // Progress callback: position, range and the status address.
    int32_t position = -1;
    int32_t range = -1;
    int32_t* status = nullptr;

    // "error: TEXT" or "progress: TEXT", the text in UTF-8, for readable comparisons.
    std::string Line() const;
};

// The messages recorded since the last Clear, in the order they came.
std::vector<HostMessage>& RecordedMessages();
inline void ClearMessages() {
    RecordedMessages().clear();
}
// RecordedMessages() as Line() texts.
std::vector<std::string> RecordedLines();

void QENT_CDECL RecordProgress(const QentWideChar* message, int32_t position, int32_t range, int32_t* status);
void QENT_CDECL RecordError(const QentWideChar* message, const QentWideChar* empty1, const QentWideChar* empty2,
                            int32_t zero, int32_t code);

// ---- Definitions (header-only: every test file that records includes it) ----------------------

inline std::string ToUtf8(const std::u16string& wide) {
    return text::Utf16ToUtf8(wide);
}

inline std::string HostMessage::Line() const {
    return std::string(isError ? "error: " : "progress: ") + (isNull ? "<null>" : ToUtf8(wide));
}

inline std::vector<HostMessage>& RecordedMessages() {
    static std::vector<HostMessage> messages;
    return messages;
}

inline std::vector<std::string> RecordedLines() {
    std::vector<std::string> lines;
    for (const HostMessage& message : RecordedMessages()) lines.push_back(message.Line());
    return lines;
}

inline void QENT_CDECL RecordProgress(const QentWideChar* message, int32_t position, int32_t range, int32_t* status) {
    HostMessage recorded;
    recorded.isNull = message == nullptr;
    recorded.wide = text::Utf16Of(message);
    recorded.position = position;
    recorded.range = range;
    recorded.status = status;
    RecordedMessages().push_back(recorded);
}

inline void QENT_CDECL RecordError(const QentWideChar* message, const QentWideChar* empty1, const QentWideChar* empty2,
                                   int32_t zero, int32_t code) {
    HostMessage recorded;
    recorded.isError = true;
    recorded.isNull = message == nullptr;
    recorded.wide = text::Utf16Of(message);
    recorded.empty1 = text::Utf16Of(empty1);
    recorded.empty2 = text::Utf16Of(empty2);
    recorded.empty1Pointer = empty1;
    recorded.empty2Pointer = empty2;
    recorded.zero = zero;
    recorded.code = code;
    RecordedMessages().push_back(recorded);
}

}  // namespace qent::test

#endif
