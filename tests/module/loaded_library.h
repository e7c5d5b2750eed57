// Test helper: the library loaded as a program loads it at run time, through the seam's module
// service, so that the tests reach its exports through the export table alone.
#ifndef QENT_TEST_LOADED_LIBRARY_H
#define QENT_TEST_LOADED_LIBRARY_H

#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "platform/platform.h"

namespace qent::test {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path) : module_(platform::Module::Load(path, error_)) {}

    bool IsLoaded() const { return module_.has_value(); }
    // Why the load failed, as the platform says it.
    const std::string& Error() const { return error_; }
    void* Symbol(const char* name) const { return module_ ? module_->Symbol(name) : nullptr; }
    // Windows only: the export of that ordinal. Null on Linux, which has no ordinals.
    void* SymbolByOrdinal(unsigned ordinal) const { return module_ ? module_->SymbolByOrdinal(ordinal) : nullptr; }
    void Unload() { module_.reset(); }

private:
    std::string error_;
    std::optional<platform::Module> module_;
};

// The library of this build, in the product's folder bin/ beside the test programs' own folder.
std::string BuiltLibraryPath();

}  // namespace qent::test

#endif
