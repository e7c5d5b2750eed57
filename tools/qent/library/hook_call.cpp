#include "library/hook_call.h"

#include <exception>
#include <string_view>
#include <utility>

#include "common/text_encoding.h"
#include "text/text.h"

namespace qent::cli {

namespace {

// The host's callbacks have no context argument, so the call's receiver has to wait where they
// find it; one call at a time sets it.
const std::function<void(Entry)>* receiver = nullptr;
std::exception_ptr failure;

void Hand(EntryKind kind, int32_t code, const QentWideChar* text) {
    if (receiver == nullptr || failure) return;
    try {
        Entry entry;
        entry.kind = kind;
        entry.code = code;
        entry.text = Utf16ToUtf8(text::Utf16Of(text));
        (*receiver)(std::move(entry));
    } catch (...) {
        failure = std::current_exception();
    }
}

void QENT_CDECL TakeProgress(const QentWideChar* message, int32_t /*position*/, int32_t /*range*/,
                             int32_t* /*status*/) {
    Hand(EntryKind::kProgress, 0, message);
}

void QENT_CDECL TakeError(const QentWideChar* message, const QentWideChar* /*empty1*/, const QentWideChar* /*empty2*/,
                          int32_t /*zero*/, int32_t code) {
    Hand(EntryKind::kError, code, message);
}

}  // namespace

void CallHook(const HandleResourceExports& library, const std::string& argumentString, int32_t languageId,
              const std::function<void(Entry)>& take) {
    const std::u16string wide = Utf8ToUtf16(argumentString);
    const std::basic_string<QentWideChar> hostText(wide.begin(), wide.end());
    receiver = &take;
    failure = nullptr;
    library.hook(hostText.c_str(), languageId, TakeProgress, TakeError);
    receiver = nullptr;
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

}  // namespace qent::cli
