// Test helper: a folder in which no new file can be made while the files in it can still be
// written, as a share that lets a user change files but not create them gives. On Linux the
// folder's mode 0555; under Wine the same, set by running the Linux chmod through Wine, since a
// Windows folder's read-only attribute keeps nobody out (and Wine ignores it).
#ifndef QENT_TEST_WRITE_PROTECTED_FOLDER_H
#define QENT_TEST_WRITE_PROTECTED_FOLDER_H

#include <string>

namespace qent::test {

class WriteProtectedFolder {
public:
    // Takes away the right to make or remove names in `folder` (not in its subfolders).
    explicit WriteProtectedFolder(std::string folder);
    // Gives the right back, so that the folder can be removed.
    ~WriteProtectedFolder();
    WriteProtectedFolder(const WriteProtectedFolder&) = delete;
    WriteProtectedFolder& operator=(const WriteProtectedFolder&) = delete;

private:
    void SetMode(const char* mode) const;

    std::string folder_;
};

}  // namespace qent::test

#endif
