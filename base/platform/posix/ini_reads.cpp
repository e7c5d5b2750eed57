#include "ini_reads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "codepages.h"
#include "held_file_steps.h"
#include "ini_state.h"
#include "native_files.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

std::optional<std::u16string> Decoded(const char* text, unsigned codePage) {
    if (text == nullptr) return std::nullopt;
    return text::AsCString(DecodeCodePage(codePage, text));
}

// What Windows makes of an INI file name: a name without a folder part names a file in the Windows
// folder, any other path is made full. Counted in UTF-16 units, as the platform's call counts them.
struct ProfilePath {
    bool inWindowsFolder;
    size_t fullUnits;
};

ProfilePath ExamineProfilePath(const std::string& path) {
    const std::u16string wide = DecodeCodePage(AnsiCodePage(), path);
    if (wide.find_first_of(u"\\/") == std::u16string::npos) return {true, 0};
    if (wide[0] == u'\\' || wide[0] == u'/') return {false, wide.size()};
    char folder[PATH_MAX] = {};
    if (::getcwd(folder, sizeof folder) == nullptr) return {false, SIZE_MAX};
    return {false, DecodeCodePage(65001, folder).size() + 1 + wide.size()};
}

// Windows reads a missing file in an existing folder as an empty one.
bool IsMissingFileInAFolder(const std::string& path) {
    const NativeName native(path);
    struct stat status;
    return ::stat(native.c_str(), &status) != 0 && errno == ENOENT &&
           ::stat(NativeFolderOf(native.c_str()).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The file as the reads see it; anything that cannot be opened differs from an empty file in a
// detail (see ParsedProfile).
ParsedProfile ReadProfileFile(const std::string& path) {
    const ProfilePath where = ExamineProfilePath(path);
    // The Windows folder is there, and holds no project's INI file.
    if (where.inWindowsFolder) return ParseProfile({}, true, AnsiCodePage());
    if (where.fullUnits >= kMaxPathChars) return ParseProfile({}, false, AnsiCodePage());
    try {
        const std::optional<std::string> content = ReadWholeFile(path);
        if (content) return ParseProfile(*content, true, AnsiCodePage());
    } catch (const std::length_error&) {
        return ParseProfile({}, false, AnsiCodePage());
    } catch (const std::bad_alloc&) {
        return ParseProfile({}, false, AnsiCodePage());
    }
    return ParseProfile({}, IsMissingFileInAFolder(path), AnsiCodePage());
}

}  // namespace

ParsedProfile ParseProfile(std::string_view fileText, bool fileOpened, unsigned codePage) {
    ParsedProfile profile;
    profile.fileOpened = fileOpened;
    profile.codePage = codePage;
    if (!fileOpened || fileText.empty()) return profile;
    // A byte-order mark says UTF-8 or UTF-16; anything else is in the ANSI code page.
    std::optional<std::u16string> text = text::DecodeMarkedText(fileText);
    profile.sections = text::ParseIni(text ? *text : DecodeCodePage(codePage, fileText));
    return profile;
}

uint32_t ReadProfileString(std::string_view fileText, bool fileOpened, const char* section, const char* key,
                           const char* defaultValue, char* buffer, uint32_t size, unsigned codePage) {
    if (buffer == nullptr || size == 0) return 0;
    return ReadProfileString(ParseProfile(fileText, fileOpened, codePage), section, key, defaultValue, buffer, size);
}

uint32_t ReadProfileString(const ParsedProfile& profile, const char* section, const char* key, const char* defaultValue,
                           char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const unsigned codePage = profile.codePage;
    const std::optional<std::u16string> sectionText = Decoded(section, codePage);
    const std::optional<std::u16string> keyText = Decoded(key, codePage);
    const std::u16string fallback = Decoded(defaultValue, codePage).value_or(std::u16string());
    const text::IniAnswer wide = text::AnswerIni(
        profile.sections,
        {sectionText ? &*sectionText : nullptr, keyText ? &*keyText : nullptr, fallback, size, profile.fileOpened});

    // The narrow result takes whole characters only, into size - 1 bytes; when they do not all
    // fit, whatever did is kept and the result is size - 1, as under Wine.
    uint32_t written = 0;
    if (wide.count > 0) {
        std::string narrow;
        const bool whole = EncodeCodePage(codePage, std::u16string_view(wide.text).substr(0, wide.count), narrow,
                                          static_cast<size_t>(size) - 1);
        std::memcpy(buffer, narrow.data(), narrow.size());
        written = whole ? static_cast<uint32_t>(narrow.size()) : size - 1;
    }
    buffer[written] = '\0';
    return written;
}

uint32_t ProfileFile::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                uint32_t size) {
    // A read that fails reads as one of a file that cannot be opened.
    if (detail::PlatformCallFails(PlatformCall::kIniRead, path_))
        return ReadProfileString(std::string_view(), false, section, key, defaultValue, buffer, size, AnsiCodePage());
    if (!parsed_) parsed_ = std::make_unique<Parsed>(Parsed{ReadProfileFile(path_)});
    return ReadProfileString(parsed_->profile, section, key, defaultValue, buffer, size);
}

}  // namespace qent::platform
