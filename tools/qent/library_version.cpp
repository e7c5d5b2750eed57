// The version of the loaded library, as `doctor` shows it.
#include "library.h"

namespace qent::cli {

// Not read yet: the version resource of the Windows DLL and the version of the Linux library get
// their reader with `qent --version`, which this function is to call.
std::optional<std::string> LoadedLibraryVersion(const HandleResourceExports& /*library*/) {
    return std::nullopt;
}

}  // namespace qent::cli
