// The code pages of the Windows build: the system's own conversions.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"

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

}  // namespace qent::platform
