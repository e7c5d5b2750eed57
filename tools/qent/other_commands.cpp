// The three calls that take narrow text: `set-defaults`, `project-path` and `online-mode`.
#include <cctype>
#include <cstdlib>

#include "commands.h"
#include "text_encoding.h"

namespace qent::cli {

namespace {

constexpr int32_t kChanged = 1;
constexpr int32_t kUnchanged = 0;
constexpr int32_t kOnline = 1;

}  // namespace

int SetDefaults(const HandleResourceExports& library, const std::string& resourceDir, const std::string& resourceName,
                std::ostream& out, std::ostream& err) {
    // The converted strings are temporaries that live until the call returns, so the pointers are
    // good only during it. A result other than kChanged or kUnchanged is reported as a failure.
    const int32_t result = library.setDefaults(Utf8ToAnsi(resourceDir).c_str(), Utf8ToAnsi(resourceName).c_str());
    if (result == kChanged) {
        out << "changed\n";
        return kExitSuccess;
    }
    if (result == kUnchanged) {
        out << "unchanged\n";
        return kExitSuccess;
    }
    err << "qent: the settings file " << resourceDir << "\\" << resourceName
        << ".SET could not be read or rewritten; it keeps its bytes\n";
    return kExitFinding;
}

int ProjectPath(const HandleResourceExports& library, const std::string& configuration, const std::string& path,
                std::ostream& out, std::ostream& err) {
    CString projectPath;
    const int32_t result =
        library.projectPath(Utf8ToAnsi(configuration).c_str(), Utf8ToAnsi(path).c_str(), projectPath);
    if (result == 0) {
        out << AnsiToUtf8(projectPath.GetString()) << "\n";
        return kExitSuccess;
    }
    // Only the missing-argument code counts as a usage error; other nonzero results are reported
    // as a path without the configuration's marker.
    if (result == kQentMissingArgument) {
        err << "qent: the configuration and the path must not be empty\n";
        return kExitUsage;
    }
    err << "qent: the path holds no \\C\\" << configuration << "\\\n";
    return kExitFinding;
}

int OnlineMode(const HandleResourceExports& library, const std::string& argument, std::ostream& out,
               std::ostream& err) {
    const int32_t result = library.onlineMode(Utf8ToAnsi(argument).c_str());
    if (result == kQentMissingArgument) {
        err << "qent: the argument must not be empty\n";
        return kExitUsage;
    }
    // Any result but kOnline and the missing-argument code prints as offline.
    out << (result == kOnline ? "online" : "offline") << "\n";
    return kExitSuccess;
}

// Reads decimal, or hexadecimal after 0x: "0x409" and "1033" give the same id. The base is passed
// explicitly, so "010" is ten, not octal.
std::optional<int32_t> ParseLanguageId(const std::string& text) {
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hexadecimal ? text.substr(2) : text;
    // At most 8 hexadecimal or 10 decimal digits, so strtoull cannot overflow before the range
    // check below.
    if (digits.empty() || digits.size() > (hexadecimal ? 8u : 10u)) return std::nullopt;
    // Checking each character refuses signs and spaces, which strtoull would accept.
    for (const char c : digits)
        if (!(hexadecimal ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return std::nullopt;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hexadecimal ? 16 : 10);
    if (value > 0xFFFFFFFFull) return std::nullopt;
    // Keeps the 32 bits as they are: 0xFFFFFFFF becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace qent::cli
