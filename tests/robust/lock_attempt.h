// Another program's attempt to take a file in its own way, for the tests of the hold that the
// settings rewrite keeps on a file.
#ifndef QENT_TESTS_ROBUST_LOCK_ATTEMPT_H
#define QENT_TESTS_ROBUST_LOCK_ATTEMPT_H

#include <string>

namespace qent::test {

// The ways of taking `path` that succeeded, one bit each. Linux: 1 an flock, 2 a POSIX record
// lock (fcntl F_SETLK), 4 an open-file-description lock, each over the whole file. Windows: 1 an
// open for reading that shares everything with everybody.
int TakeFileEveryWay(const std::string& path);

// Every bit that TakeFileEveryWay can give on this platform.
int EveryWayOfTakingAFile();

}  // namespace qent::test

#endif
