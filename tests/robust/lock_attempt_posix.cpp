/*
 * Tries and holds Linux file locks of three kinds, without waiting when a file is already taken.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "lock_attempt.h"
#include "platform/platform.h"

namespace qent::test {

namespace {

bool TakesRecordLock(int fd, int command) {
    // Zeroed start and length span the whole file to its end, and open-file-description locks
    // require the zeroed l_pid.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, command, &whole) == 0;
}

}  // namespace

int TakeFileEveryWay(const std::string& path) {
    int taken = 0;
    // Each way on a descriptor of its own, so that none stands in another's way.
    const int ways[] = {1, 2, 4};
    for (const int way : ways) {
        // A file that cannot be opened sets no bit, so 0 also comes back for a missing one.
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        const bool got = way == 1   ? ::flock(fd, LOCK_EX | LOCK_NB) == 0
                         : way == 2 ? TakesRecordLock(fd, F_SETLK)
                                    : TakesRecordLock(fd, F_OFD_SETLK);
        if (got) taken |= way;
        ::close(fd);
    }
    return taken;
}

// 1 | 2 | 4, the bits of `ways` above.
int EveryWayOfTakingAFile() {
    return 7;
}

SharedHold::SharedHold(const std::string& path)
    : handle_(::open(platform::NativePath(path).c_str(), O_RDWR | O_CLOEXEC)) {
    if (handle_ < 0) return;
    const int fd = static_cast<int>(handle_);
    struct flock whole = {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    held_ = ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

SharedHold::~SharedHold() {
    // Tests handle_ and not held_: the descriptor stays open even if a lock was refused, and
    // closing it gives up whatever was taken.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace qent::test
