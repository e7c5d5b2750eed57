// The seam's module service on the built library: its file, its version, and a load that fails.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "QentHandleResource.h"
#include "loaded_library.h"
#include "platform/platform.h"
#include "scratch.h"

namespace qent::test {
namespace {

// Uses the platform's module service directly, without the test helper's wrapper, on the built
// library and on files that cannot be loaded. A successful load gives an optional that holds the
// module and answers for its file, version and symbols; a failed one gives an empty optional and a
// text in the error argument.
TEST(ModuleService, NamesTheFileItLoadedAndItsVersion) {
    std::string error;
    const std::optional<platform::Module> library = platform::Module::Load(BuiltLibraryPath(), error);
    ASSERT_TRUE(library) << error;
    // The file itself, whichever of its names: on Linux the versioned file behind the links.
    const std::optional<platform::FileIdentity> loaded = platform::IdentifyFile(library->File());
    ASSERT_TRUE(loaded) << library->File();
    // Identities are compared, not path texts, because the built path contains ".." and may lead
    // through links.
    EXPECT_EQ(loaded, platform::IdentifyFile(BuiltLibraryPath()));
    EXPECT_EQ(library->Version(), QENT_VERSION);
}

TEST(ModuleService, FindsTheHookByOrdinalWhereThereAreOrdinals) {
    std::string error;
    const std::optional<platform::Module> library = platform::Module::Load(BuiltLibraryPath(), error);
    ASSERT_TRUE(library) << error;
    void* const named = library->Symbol(QENT_HOOK_EXPORT);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(library->SymbolByOrdinal(QENT_HOOK_ORDINAL),
              platform::Module::HasOrdinals() ? named : static_cast<void*>(nullptr));
    EXPECT_EQ(library->Symbol("QentNoSuchExport"), nullptr);
}

TEST(ModuleService, ALoadThatFailsSaysWhichFile) {
    ScratchDir scratch;
    const std::string missing = scratch.File(platform::ModuleFileName("QentMissing"));
    std::string error;
    EXPECT_EQ(platform::Module::Load(missing, error), std::nullopt);
    EXPECT_NE(error.find("QentMissing"), std::string::npos) << error;

    // This file exists, so the load fails on its content and not on its absence.
    test::WriteBytes(scratch.File(platform::ModuleFileName("QentNotALibrary")), "not a library");
    // Emptied so that the text checked below can only come from the second load.
    error.clear();
    EXPECT_EQ(platform::Module::Load(scratch.File(platform::ModuleFileName("QentNotALibrary")), error), std::nullopt);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qent::test
