/*
 * Turns the permission bits and ids that stat reports into text that can be compared, and gives a
 * file an unusual set of them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "file_protection.h"

namespace qent::test {

std::string ProtectionOf(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return "<missing>";
    char text[64];
    (void)std::snprintf(text, sizeof text, "mode %04o owner %u:%u", static_cast<unsigned>(status.st_mode & 07777),
                        static_cast<unsigned>(status.st_uid), static_cast<unsigned>(status.st_gid));
    return text;
}

void ProtectUnusually(const std::string& path) {
    ::chmod(path.c_str(), 0640);
    constexpr uid_t kNobody = 65534;
    // Changing a file's owner takes root's rights, so other users get the new mode alone.
    if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0) std::perror("chown");
}

}  // namespace qent::test
