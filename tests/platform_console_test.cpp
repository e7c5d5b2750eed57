// The seam's console service: a pipe is no terminal and takes the UTF-8 bytes whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace qent::platform {
namespace {

// Standard error on a new pipe for as long as the object lives; what it held, read back.
class ErrorOnPipe {
public:
#ifdef _WIN32
    ErrorOnPipe() : previous_(GetStdHandle(STD_ERROR_HANDLE)) {
        // The same thread writes and later reads, so the text has to fit in the pipe's buffer, for
        // which 65536 bytes are requested; a longer one could block the write.
        EXPECT_TRUE(CreatePipe(&read_, &write_, nullptr, 1 << 16));
        SetStdHandle(STD_ERROR_HANDLE, write_);
    }
    ~ErrorOnPipe() {
        SetStdHandle(STD_ERROR_HANDLE, previous_);
        CloseHandle(read_);
        if (write_ != nullptr) CloseHandle(write_);
    }
    std::string Held() {
        SetStdHandle(STD_ERROR_HANDLE, previous_);
        // While a write end is open, ReadFile waits for more once the pipe is empty; closing it
        // lets the loop below end.
        CloseHandle(write_);
        // Null tells the destructor that this end is already closed.
        write_ = nullptr;
        std::string bytes;
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
        return bytes;
    }

private:
    HANDLE previous_;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
#else
    ErrorOnPipe() : previous_(::dup(STDERR_FILENO)) {
        EXPECT_EQ(::pipe(ends_), 0);
        ::dup2(ends_[1], STDERR_FILENO);
        ::close(ends_[1]);
    }
    ~ErrorOnPipe() {
        Restore();
        ::close(ends_[0]);
    }
    std::string Held() {
        // Descriptor 2 is the last write end, since the constructor closed the other; putting the
        // old one back over it lets read reach the end and return 0.
        Restore();
        std::string bytes;
        char buffer[256];
        for (ssize_t got; (got = ::read(ends_[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(got));
        return bytes;
    }

private:
    void Restore() {
        // After Held, the destructor calls this a second time, when previous_ is already -1.
        if (previous_ < 0) return;
        ::dup2(previous_, STDERR_FILENO);
        ::close(previous_);
        previous_ = -1;
    }
    int previous_;
    int ends_[2] = {-1, -1};
#endif
};

TEST(Console, APipeIsNoTerminalAndTakesTheBytesWhole) {
    // 15 bytes for 9 characters: two take three bytes each and one takes two.
    const std::string line = "Res1 \xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9\n";  // UTF-8, as qent writes it
    std::string held;
    bool terminal = true;
    bool written = false;
    {
        // The results leave this block in variables, so the checks run with standard error
        // restored.
        ErrorOnPipe pipe;
        terminal = IsTerminal(StandardStream::kError);
        written = WriteWhole(StandardStream::kError, line);
        held = pipe.Held();
    }
    EXPECT_FALSE(terminal);
    EXPECT_TRUE(written);
    EXPECT_EQ(held, line);
}

#ifndef _WIN32
// Natively, the other side: a terminal device is one.
TEST(Console, ATerminalDeviceIsATerminal) {
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The device side can be opened only after both grantpt and unlockpt.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int device = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(device, 0);
    const int previous = ::dup(STDERR_FILENO);
    ::dup2(device, STDERR_FILENO);
    const bool terminal = IsTerminal(StandardStream::kError);
    ::dup2(previous, STDERR_FILENO);
    ::close(previous);
    ::close(device);
    ::close(master);
    EXPECT_TRUE(terminal);
}
#endif

}  // namespace
}  // namespace qent::platform
