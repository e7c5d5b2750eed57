// Test helper: the library loaded as a program loads it at run time (LoadLibrary on Windows,
// dlopen on Linux), so that the tests reach its exports through the export table alone.
#ifndef QENT_TEST_LOADED_LIBRARY_H
#define QENT_TEST_LOADED_LIBRARY_H

#include <string>

namespace qent::test {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path);
    ~LoadedLibrary() { Unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // Why the load failed, as the platform says it.
    const std::string& Error() const { return error_; }
    void* Handle() const { return handle_; }
    void* Symbol(const char* name) const;
    // Windows only: the export of that ordinal. Null on Linux, which has no ordinals.
    void* SymbolByOrdinal(unsigned ordinal) const;
    void Unload();

private:
    void* handle_ = nullptr;
    std::string error_;
};

// The library of this build, in the product's folder bin/ beside the test programs' own folder.
std::string BuiltLibraryPath();

}  // namespace qent::test

#endif
