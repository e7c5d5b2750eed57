#include <windows.h>

#include "common/output.h"
#include "common/text_encoding.h"

namespace qent::cli {

namespace {

HANDLE HandleOf(StandardStream stream) {
    return GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

bool IsConsole(StandardStream stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

void WriteWhole(StandardStream stream, bool console, std::string_view text) {
    HANDLE handle = HandleOf(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    if (console) {
        // A console shows UTF-16 whatever its output code page, and takes it in one call.
        const std::u16string wide = Utf8ToUtf16(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return;  // a closed pipe or a full disk: the report has nowhere to go
        text.remove_prefix(written);
    }
}

}  // namespace qent::cli
