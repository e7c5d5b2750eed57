#include "platform/platform.h"
#include "system_error.h"

namespace qent::platform {

// By the Windows numbers that both platforms' errors become.
FileError LastFileError() {
    switch (detail::LastSystemError()) {
        case 5:   // ERROR_ACCESS_DENIED (Linux: EACCES, EPERM)
        case 19:  // ERROR_WRITE_PROTECT (Linux: EROFS)
            return FileError::kAccessDenied;
        case 32:  // ERROR_SHARING_VIOLATION
        case 33:  // ERROR_LOCK_VIOLATION (Linux: a lock that another holds)
            return FileError::kHeld;
        case 39:   // ERROR_HANDLE_DISK_FULL
        case 112:  // ERROR_DISK_FULL (Linux: ENOSPC, EDQUOT)
            return FileError::kNoRoom;
        default:
            return FileError::kOther;
    }
}

}  // namespace qent::platform
