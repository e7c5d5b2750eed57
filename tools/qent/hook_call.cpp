/*
 * Runs the library's hook once and passes its progress and error callbacks to a C++ receiver as
 * messages in UTF-8. CallHook sets the shared receiver, the callbacks reach it through Hand, and
 * an exception from it is kept until the hook has returned.
 */
#include "hook_call.h"

#include <exception>
#include <utility>

#include "text_encoding.h"

namespace qent::cli {

namespace {

// The callbacks have no context argument: the call's receiver waits here.
const std::function<void(Message)>* receiver = nullptr;
std::exception_ptr failure;

// A null pointer gives an empty text, the same as a text of length zero.
std::string FromHost(const QentWideChar* text) {
    std::u16string wide;
    for (; text != nullptr && *text != 0; ++text) wide.push_back(static_cast<char16_t>(*text));
    return Utf16ToUtf8(wide);
}

void Hand(Message message) {
    // After the first failure the later messages are dropped, so the receiver is not called again
    // and the first exception is the one kept.
    if (receiver == nullptr || failure) return;
    try {
        (*receiver)(std::move(message));
    } catch (...) {
        failure = std::current_exception();
    }
}

void QENT_CDECL TakeProgress(const QentWideChar* message, int32_t /*position*/, int32_t /*range*/,
                             int32_t* /*status*/) {
    Hand({MessageKind::kProgress, 0, FromHost(message), {}});
}

void QENT_CDECL TakeError(const QentWideChar* message, const QentWideChar* /*empty1*/, const QentWideChar* /*empty2*/,
                          int32_t /*zero*/, int32_t code) {
    Hand({MessageKind::kError, code, FromHost(message), {}});
}

}  // namespace

void CallHook(const HandleResourceExports& library, const std::string& argumentString, int32_t languageId,
              const std::function<void(Message)>& take) {
    const std::u16string wide = Utf8ToUtf16(argumentString);
    const std::basic_string<QentWideChar> hostText(wide.begin(), wide.end());
    // Points at the caller's object, so it is valid only during this call and is cleared once the
    // hook returns.
    receiver = &take;
    failure = nullptr;
    library.hook(hostText.c_str(), languageId, TakeProgress, TakeError);
    receiver = nullptr;
    // The exchange empties `failure` before the throw, so the exception is not held on to here.
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

}  // namespace qent::cli
