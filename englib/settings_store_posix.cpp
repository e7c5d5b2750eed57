#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "settings_store.h"
#include "settings_store_text.h"

namespace qent::englib {

namespace {

// As the shell's ${NAME:-...}: an empty variable counts as unset.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The store files are named by the environment, in the file system's own encoding, so they are
// opened as they stand rather than as narrow ANSI paths.
std::string StorePath(QentRegRoot root) {
    if (root == QentLocalMachine) {
        const char* chosen = Variable("QENT_MACHINE_SETTINGS");
        return chosen ? chosen : "/etc/qent/machine.ini";
    }
    if (root == QentCurrentUser) {
        if (const char* chosen = Variable("QENT_USER_SETTINGS")) return chosen;
        if (const char* configHome = Variable("XDG_CONFIG_HOME")) return std::string(configHome) + "/qent/user.ini";
        if (const char* home = Variable("HOME")) return std::string(home) + "/.config/qent/user.ini";
    }
    return std::string();
}

std::optional<std::string> ReadNativeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {  // a directory opens, but does not read
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

}  // namespace

std::optional<std::string> ReadStoreValue(QentRegRoot root, const char* subKey, const char* name) {
    const std::string path = StorePath(root);
    if (path.empty()) return std::nullopt;
    const std::optional<std::string> content = ReadNativeFile(path);
    if (!content) return std::nullopt;
    return FindStoreValue(*content, subKey, name, platform::AnsiCodePage());
}

}  // namespace qent::englib
