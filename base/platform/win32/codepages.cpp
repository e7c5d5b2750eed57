// The code pages of the Windows build: the system's own conversions.
#include <windows.h>

#include <string>
#include <vector>

#include "native_files.h"
#include "platform/platform.h"
#include "text/text.h"

namespace qent::platform {

unsigned AnsiCodePage() {
    return GetACP();
}

int MultiByteToWide(unsigned codePage, const char* text, int length, char16_t* out, int outCapacity) {
    return MultiByteToWideChar(codePage, 0, text, length, reinterpret_cast<wchar_t*>(out), outCapacity);
}

std::string WideToAnsi(const char16_t* text) {
    if (text == nullptr) return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    // No best fit: a path must not turn into the name of another file ("é" into "e"); a missing
    // character becomes '?'. UTF-8 takes no such flag.
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int needed = WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1) return std::string();
    std::string narrow(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide, -1, narrow.data(), needed, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(needed) - 1);
    return narrow;
}

bool IsSupportedCodePage(unsigned codePage) {
    return IsValidCodePage(codePage) != 0;
}

std::vector<unsigned> SupportedCodePages() {
    // The ANSI code pages of Windows, Thai to Vietnamese, and UTF-8.
    constexpr unsigned kAnsiCodePages[] = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                                           1253, 1254, 1255, 1256, 1257, 1258, 65001};
    std::vector<unsigned> installed;
    for (const unsigned codePage : kAnsiCodePages)
        if (IsSupportedCodePage(codePage)) installed.push_back(codePage);
    return installed;
}

// Windows converts every ANSI code page it runs under; QENT_ACP is the Linux build's.
std::optional<std::string> AnsiCodePageProblem() {
    return std::nullopt;
}

std::string AnsiCodePageOrigin() {
    return EnvironmentValue("QENT_ACP").empty()
               ? "the system's ANSI code page"
               : "the system's ANSI code page (QENT_ACP is for the Linux build and is not read here)";
}

std::wstring Utf8ToWide(std::string_view text) {
    const int length = static_cast<int>(text.size());
    const int units = text.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 0), L'\0');
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), units);
    return wide;
}

std::string WideToUtf8(std::wstring_view text) {
    return text::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace qent::platform
