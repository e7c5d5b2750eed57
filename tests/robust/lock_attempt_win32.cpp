/*
 * Opens a file with chosen sharing modes, by which Windows programs keep each other out of it.
 */
#include <windows.h>

#include "lock_attempt.h"

namespace qent::test {

// The open asks for reading only and shares everything, so it fails when another handle does not
// share reading.
int TakeFileEveryWay(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

int EveryWayOfTakingAFile() {
    return 1;
}

// held_ is computed from handle_, which works because handle_ is declared first and so initialised
// first.
SharedHold::SharedHold(const std::string& path)
    : handle_(reinterpret_cast<intptr_t>(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                     FILE_ATTRIBUTE_NORMAL, nullptr))),
      held_(reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE) {}

SharedHold::~SharedHold() {
    if (held_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace qent::test
