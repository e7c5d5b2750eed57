// Standard output and standard error on Windows: a console takes UTF-16 through a call of its own,
// anything else bytes.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "held_file_steps.h"
#include "native_files.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

HANDLE HandleOf(StandardStream stream) {
    return GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(StandardStream stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

// Asked once for each stream: the answer holds for the life of the process, and under Wine each
// question is a trip to its server.
bool IsConsoleOnce(StandardStream stream) {
    if (stream == StandardStream::kOutput) {
        static const bool output = IsConsole(StandardStream::kOutput);
        return output;
    }
    static const bool error = IsConsole(StandardStream::kError);
    return error;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
    if (detail::PlatformCallFails(PlatformCall::kConsole, {})) return false;
    return IsConsole(stream);
}

bool WriteWhole(StandardStream stream, std::string_view text) {
    if (detail::PlatformCallFails(PlatformCall::kConsole, {})) return false;
    HANDLE handle = HandleOf(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    if (IsConsoleOnce(stream)) {
        // A console shows UTF-16 whatever its output code page, and takes it in one call.
        const std::wstring wide = Utf8ToWide(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 &&
               written == wide.size();
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

void ShowUtf8OnConsole() {
    if (IsConsole(StandardStream::kOutput)) SetConsoleOutputCP(CP_UTF8);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // The narrow argv is in the ANSI code page; the UTF-16 command line holds every character.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int k = 0; k < count; ++k) {
        arguments.push_back(WideToUtf8(wide[k]));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace qent::platform
