#include <windows.h>

#include "output.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

// A console shows UTF-16 whatever its output code page; WriteConsoleW takes it in one call.
bool WriteConsole(HANDLE console, std::string_view text) {
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) == 0) return false;
    const std::u16string wide = Utf8ToUtf16(text);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return true;
}

}  // namespace

void WriteWhole(StandardStream stream, std::string_view text) {
    HANDLE handle = GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || WriteConsole(handle, text)) return;
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return;  // a closed pipe or a full disk: the report has nowhere to go
        text.remove_prefix(written);
    }
}

}  // namespace qent::cli
