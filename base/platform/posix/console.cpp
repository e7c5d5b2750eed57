// Standard output and standard error on Linux: a terminal takes bytes like any other file.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "held_file_steps.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

// Writes go straight to the stream's descriptor with no buffer here, and no state is kept between
// calls.
int DescriptorOf(StandardStream stream) {
    return stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
    if (detail::PlatformCallFails(PlatformCall::kConsole, {})) return false;
    return ::isatty(DescriptorOf(stream)) == 1;
}

bool WriteWhole(StandardStream stream, std::string_view text) {
    if (detail::PlatformCallFails(PlatformCall::kConsole, {})) return false;
    while (!text.empty()) {
        const ssize_t written = ::write(DescriptorOf(stream), text.data(), text.size());
        // A signal that arrives before any byte is written gives EINTR; text is still whole, so
        // the same write is repeated.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write may take only part: with 4 of 10 bytes written, the loop goes on with the last 6.
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void ShowUtf8OnConsole() {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace qent::platform
