#include <unistd.h>

#include <cerrno>

#include "common/output.h"

namespace qent::cli {

bool IsConsole(StandardStream /*stream*/) {
    return false;
}

void WriteWhole(StandardStream stream, bool /*console*/, std::string_view text) {
    const int descriptor = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe or a full disk: the report has nowhere to go
        text.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace qent::cli
