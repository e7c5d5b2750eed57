// Another program's attempt to take a file in its own way, for the tests of the hold that the
// settings rewrite keeps on a file.
#ifndef QENT_TESTS_ROBUST_LOCK_ATTEMPT_H
#define QENT_TESTS_ROBUST_LOCK_ATTEMPT_H

#include <cstdint>
#include <string>

namespace qent::test {

// The ways of taking `path` that succeeded, one bit each. Linux: 1 an flock, 2 a POSIX record
// lock (fcntl F_SETLK), 4 an open-file-description lock, each over the whole file. Windows: 1 an
// open for reading that shares everything with everybody.
int TakeFileEveryWay(const std::string& path);

// Every bit that TakeFileEveryWay can give on this platform.
int EveryWayOfTakingAFile();

// Holds `path` for as long as the object lives as another dry run's test of it would hold it:
// Linux an flock and an open-file-description lock, both shared; Windows an open for reading and
// writing that shares reading and writing. Held() is false when it could not be taken.
class SharedHold {
public:
    explicit SharedHold(const std::string& path);
    ~SharedHold();
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;
    bool Held() const { return held_; }

private:
    intptr_t handle_;
    bool held_ = false;
};

}  // namespace qent::test

#endif
