#include "settings/held_file_rewrite.h"

#include <algorithm>

namespace qent {

namespace {

// Every byte below the old size may have been overwritten, and the file may be longer than before.
// Each step runs even when an earlier one failed: whatever can be restored, is.
void PutBack(platform::HeldFile& file, std::string_view oldBytes) {
    file.WriteAt(0, oldBytes);
    file.Resize(oldBytes.size());
    file.Flush();
}

}  // namespace

bool RewriteHeldFile(platform::HeldFile& file, std::string_view oldBytes, std::string_view newBytes) {
    // With the room taken first, a full disk stops the rewrite before any old byte is touched, and
    // writing the old bytes back later stays within room the file already has.
    if (!file.Reserve(std::max(oldBytes.size(), newBytes.size()))) {
        // The reservation may have grown the file before it failed; the old bytes are untouched.
        file.Resize(oldBytes.size());
        file.Flush();
        return false;
    }
    if (file.WriteAt(0, newBytes) && file.Resize(newBytes.size()) && file.Flush()) return true;
    PutBack(file, oldBytes);
    return false;
}

}  // namespace qent
