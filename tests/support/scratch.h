// Test helpers: a fresh folder per test, and whole-file reads and writes in it.
#ifndef QENT_TEST_SCRATCH_H
#define QENT_TEST_SCRATCH_H

#include <map>
#include <string>
#include <vector>

namespace qent::test {

// A new empty folder, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder as the library names paths (narrow text, no trailing separator).
    const std::string& Path() const { return path_; }
    // `<folder>` + the platform's separator + `relative`, where `relative` may hold backslashes.
    std::string File(const std::string& relative) const;

private:
    std::string path_;
};

// The platform's separator, so that tests name files as the library will build them.
std::string Join(const std::string& folder, const std::string& name);

void WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; "<missing>" when it cannot be read.
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
void MakeFolder(const std::string& path);  // with its parents
void MakeReadOnly(const std::string& path);
// The names of what the folder holds, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

// Copies the folder `from` with everything in it to `to`, which must not exist yet.
void CopyTree(const std::string& from, const std::string& to);
// Takes the write permission (Windows: sets the read-only attribute) of every file below `folder`,
// and on Linux of every folder too, `folder` included.
void MakeTreeReadOnly(const std::string& folder);
// Everything below `folder`: each file's path relative to it ('/' separators) with its bytes, and
// each folder's with "<folder>".
std::map<std::string, std::string> TreeContents(const std::string& folder);

}  // namespace qent::test

#endif
