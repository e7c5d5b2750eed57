// The DLLs' images as Windows sees them: the export directory, the version and manifest resources.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QentHandleResource.h"
#include "loaded_library.h"

namespace qent::test {
namespace {

// Compares the built DLLs with fixed expectations, partly in memory and partly from the files on
// disk. The fixture loads the library, finds its base from the address of one export and reads
// headers and tables as offsets from that base, which works for a mapped image but not for the raw
// bytes of a file. Resource lookups use the same module handle, while the version texts are read
// by file path and need no load. Pairing name and ordinal in one comparable type lets a whole
// export table be checked at once.
struct ExportEntry {
    std::string name;
    unsigned ordinal;
    bool operator==(const ExportEntry& other) const { return name == other.name && ordinal == other.ordinal; }
};

// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// an entry would appear as raw bytes.
void PrintTo(const ExportEntry& entry, std::ostream* out) {
    *out << entry.name << " @" << entry.ordinal;
}

class LoadedImage : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library_.IsLoaded()) << library_.Error(); }

    // The image's base is its module handle: the one that holds its exports.
    HMODULE Module() const {
        HMODULE module = nullptr;
        // With FROM_ADDRESS the second argument is an address inside the module, not a name, hence
        // the cast. UNCHANGED_REFCOUNT means that there is nothing to free, and that the handle is
        // good only while library_ stays loaded.
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(library_.Symbol("QentSetResourceDefault")), &module);
        return module;
    }
    const BYTE* Base() const { return reinterpret_cast<const BYTE*>(Module()); }
    // A relative virtual address counts bytes from the image's base. Neither the range nor the
    // type is checked, so the caller has to name the structure that really lies there.
    template <typename T>
    const T* At(DWORD rva) const {
        return reinterpret_cast<const T*>(Base() + rva);
    }
    const IMAGE_EXPORT_DIRECTORY* Exports() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base());
        // e_lfanew is the offset of the NT headers from the start of the image. They are read in
        // their 32-bit form; the 64-bit optional header is laid out differently and would put the
        // data directory elsewhere.
        const auto* nt = At<IMAGE_NT_HEADERS32>(dos->e_lfanew);
        return At<IMAGE_EXPORT_DIRECTORY>(
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    }

    LoadedLibrary library_{BuiltLibraryPath()};
};

TEST_F(LoadedImage, ExportDirectoryNamesTheModuleAndItsFourExportsWithOrdinalsFromOne) {
    const IMAGE_EXPORT_DIRECTORY* exports = Exports();
    EXPECT_STREQ(At<char>(exports->Name), "QentHandleResource.dll");
    EXPECT_EQ(exports->Base, 1u);
    EXPECT_EQ(exports->NumberOfFunctions, 4u);
    // Fatal on a mismatch, since the loop below takes its length from this count.
    ASSERT_EQ(exports->NumberOfNames, 4u);

    const DWORD* names = At<DWORD>(exports->AddressOfNames);
    // This table runs parallel to the names and holds indexes into the function table, not
    // ordinals. Adding Base gives the ordinal: the hook's index 2 becomes 2 + 1 = 3.
    const WORD* ordinals = At<WORD>(exports->AddressOfNameOrdinals);
    std::vector<ExportEntry> entries;
    for (DWORD k = 0; k < exports->NumberOfNames; ++k)
        entries.push_back({At<char>(names[k]), ordinals[k] + exports->Base});
    // The name table is sorted, as the loader's binary search needs it.
    EXPECT_EQ(entries, (std::vector<ExportEntry>{{QENT_ONLINE_MODE_EXPORT, 1},
                                                 {QENT_PROJECT_PATH_EXPORT, 2},
                                                 {QENT_SET_DEFAULTS_EXPORT, 4},
                                                 {QENT_HOOK_EXPORT, 3}}));
}

std::vector<BYTE> VersionInfo(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<BYTE> info(size);
    // An empty vector stands for failure. A file without a version resource gives size 0, and a
    // failed read clears the buffer so that its zeros are not taken for data.
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, info.data())) info.clear();
    return info;
}

// Both DLLs carry the project's version in a version resource of the same form.
TEST(ModuleImage, VersionResourceHoldsTheFixedPartAndEveryString) {
    // The path ends in "..\bin\" and the file name, so cutting after the last backslash leaves the
    // folder with its separator, ready for either DLL's name.
    const std::string folder = BuiltLibraryPath().substr(0, BuiltLibraryPath().find_last_of('\\') + 1);
    for (const char* module : {"QentHandleResource", "QentEngCommonLib"}) {
        SCOPED_TRACE(module);
        // The pointers that VerQueryValueA gives out below lead into this buffer, so it has to
        // outlive their use.
        std::vector<BYTE> info = VersionInfo(folder + module + ".dll");
        ASSERT_FALSE(info.empty());

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The query "\" asks for the root block, which is the fixed part.
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // 1.0.0.1 whatever the release's version: the host and the maker's tools know the DLLs by it.
        const DWORD versionMS = MAKELONG(0, 1);
        // MAKELONG takes the low word first: MAKELONG(0, 1) is 0x00010000, or 1.0, and MAKELONG(1,
        // 0) is 0x00000001, or 0.1, which together make 1.0.0.1.
        const DWORD versionLS = MAKELONG(1, 0);
        EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
        EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, versionLS);
        EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
        EXPECT_EQ(fixed->dwFileFlags, 0u);
        EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
        EXPECT_EQ(fixed->dwFileSubtype, 0u);
        EXPECT_EQ(fixed->dwFileDateMS, 0u);
        EXPECT_EQ(fixed->dwFileDateLS, 0u);

        WORD* translation = nullptr;
        ASSERT_TRUE(
            VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
        // Four bytes are one pair of words, so the resource declares a single translation.
        ASSERT_EQ(length, 4u);
        // Language 0x0411 is Japanese and 0x04B0 is 1200, the Unicode code page. Written together
        // in hexadecimal they name the string block "041104B0" that is queried below.
        EXPECT_EQ(translation[0], 0x0411);
        EXPECT_EQ(translation[1], 0x04B0);

        const std::string name = module;
        // "1, 0, 0, 1": the numbers of the fixed part, as the resource's texts write them.
        const std::string version = "1, 0, 0, 1";
        const struct {
            const char* name;
            std::string value;
        } strings[] = {
            {"CompanyName", ""},         {"FileDescription", name + " DLL"},
            {"FileVersion", version},    {"InternalName", name},
            {"LegalTrademarks", ""},     {"OriginalFilename", name + ".DLL"},
            {"ProductVersion", version},
        };
        for (const auto& entry : strings) {
            char* value = nullptr;
            const std::string query = std::string("\\StringFileInfo\\041104B0\\") + entry.name;
            ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
                << entry.name;
            EXPECT_EQ(std::string(value), entry.value) << entry.name;
        }
    }
}

BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR types) {
    // For a numbered type the pointer itself holds the number and must not be read as text, so it
    // is stored as an integer.
    reinterpret_cast<std::vector<uintptr_t>*>(types)->push_back(reinterpret_cast<uintptr_t>(type));
    return TRUE;
}

TEST_F(LoadedImage, ManifestIsResourceTwoOfTypeTwentyFourInEnglish) {
    const HMODULE module = Module();
    // The type comes before the name in this call. Type 24 is a manifest, and ID 2 is the one
    // Windows uses for a DLL's own manifest.
    HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(2), 0x0409);
    ASSERT_NE(found, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    // The resource has no terminating zero, so its length has to come from SizeofResource. The
    // data lies in the loaded image and is not freed.
    const std::string manifest(data, SizeofResource(module, found));
    for (const char* part : {"<trustInfo", "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                             "<windowsSettings>", ">true</dpiAware>"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    EXPECT_EQ(FindResourceExA(module, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(2), 0x0411), nullptr);

    // Nothing but the version and the manifest: no strings, dialogs or menus.
    std::vector<uintptr_t> types;
    EnumResourceTypesA(module, CollectType, reinterpret_cast<LONG_PTR>(&types));
    // Numbered entries of a resource directory are kept in ascending order, so the version, 16,
    // comes before the manifest, 24.
    EXPECT_EQ(types, (std::vector<uintptr_t>{16, 24}));
}

TEST_F(LoadedImage, VersionResourceIsInJapanese) {
    const HMODULE module = Module();
    // A version resource has the fixed ID 1; 16 is its type.
    EXPECT_NE(FindResourceExA(module, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), 0x0411), nullptr);
}

}  // namespace
}  // namespace qent::test
