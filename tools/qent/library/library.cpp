// The export table as qent reaches it: the names and the ordinal it looks up in a built library,
// as the host and the maker's tools look them up.
#include "library/library.h"

#include <utility>

namespace qent::cli {

std::optional<HandleResourceExports> LoadHandleResource(const std::string& path, std::string& error) {
    const std::string file = path.empty() ? platform::BundledModulePath("QentHandleResource") : path;
    std::optional<platform::Module> library = platform::Module::Load(file, error);
    if (!library) return std::nullopt;
    // The host takes the hook by its ordinal where there are ordinals; its name must then give the
    // same function.
    void* const named = library->Symbol(QENT_HOOK_EXPORT);
    void* const hook = platform::Module::HasOrdinals() ? library->SymbolByOrdinal(QENT_HOOK_ORDINAL) : named;
    auto* const onlineMode = reinterpret_cast<QentChkBvkOnlineModeFunction>(library->Symbol(QENT_ONLINE_MODE_EXPORT));
    auto* const projectPath = reinterpret_cast<QentGetProjectPathFunction>(library->Symbol(QENT_PROJECT_PATH_EXPORT));
    auto* const setDefaults =
        reinterpret_cast<QentSetResourceDefaultFunction>(library->Symbol(QENT_SET_DEFAULTS_EXPORT));
    if (!onlineMode || !projectPath || !hook || hook != named || !setDefaults) {
        error = file + " lacks one of the four exports";
        return std::nullopt;
    }
    library->StayLoaded();
    return HandleResourceExports{onlineMode, projectPath, reinterpret_cast<QentHandleResourceFunction>(hook),
                                 setDefaults, std::move(*library)};
}

LibraryIdentity IdentifyLibrary(const HandleResourceExports& exports) {
    return {exports.library.File(), exports.library.Version()};
}

}  // namespace qent::cli
