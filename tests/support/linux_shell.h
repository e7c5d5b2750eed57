// Test helper, Windows only: Linux commands run through Wine, for what a Windows program cannot do
// to the Linux side of its files (mount a file system, change a folder's mode).
#ifndef QENT_TEST_LINUX_SHELL_H
#define QENT_TEST_LINUX_SHELL_H

#include <string>

namespace qent::test {

// Whether the program runs under Wine.
bool UnderWine();

// The Linux name of a Windows path under Wine; empty when there is none.
std::string LinuxPathOf(const std::string& path);

// Runs `script` with the Linux /bin/sh and waits (up to 10 s) until it is done. `marker` is a file
// the script leaves when it ends, as Windows names it, and `nativeMarker` the same as Linux does.
void RunLinuxShell(const std::string& script, const std::string& nativeMarker, const std::string& marker);

}  // namespace qent::test

#endif
