#include "host_channel.h"

#include <array>
#include <memory>
#include <new>
#include <string>

#include "platform/code_pages.h"

namespace qent {

int32_t ProgressStep = 0;
int32_t ProgressStatus = 0;

namespace {

constexpr int32_t kProgressRange = 100;

// The host's two "empty" arguments of an error report point at one and the same text.
const QentWideChar kEmptyText[1] = {0};

// The platform converts to UTF-16 code units; the host's type for them differs by compiler.
const QentWideChar* AsHostText(const char16_t* text) {
    return reinterpret_cast<const QentWideChar*>(text);
}

}  // namespace

void HostChannel::Take(const engine::Finding& finding) {
    if (!finding.toHost) return;
    if (finding.severity == engine::Severity::kProgress)
        SendProgress(finding.text);
    else
        SendError(finding.code, finding.text);
}

void HostChannel::SendError(int32_t code, const std::string& message) const {
    if (error_ == nullptr) return;
    const int needed = platform::MultiByteToWide(platform::kAnsiCodePage, message.c_str(), -1, nullptr, 0);
    if (needed <= 0) return;
    const std::unique_ptr<char16_t[]> wide(new (std::nothrow) char16_t[static_cast<size_t>(needed)]);
    if (!wide) return;
    if (platform::MultiByteToWide(platform::kAnsiCodePage, message.c_str(), -1, wide.get(), needed) == 0) return;
    error_(AsHostText(wide.get()), kEmptyText, kEmptyText, 0, code);
}

void HostChannel::SendProgress(const std::string& message) const {
    if (progress_ == nullptr) return;
    // The narrow text is at most 2047 bytes, and no byte converts to more than one UTF-16 unit, so
    // a buffer of its length plus the terminator always holds it.
    const size_t length = std::char_traits<char>::length(message.c_str());
    std::array<char16_t, engine::kMessageBytes + 1> wide;
    wide[0] = 0;
    const int converted = platform::MultiByteToWide(platform::kThreadAnsiCodePage, message.c_str(), -1, wide.data(),
                                                    static_cast<int>(length + 1));
    progress_(converted != 0 ? AsHostText(wide.data()) : nullptr, 10 * ProgressStep, kProgressRange, &ProgressStatus);
}

}  // namespace qent
