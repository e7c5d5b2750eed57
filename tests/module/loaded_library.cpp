#include "loaded_library.h"

namespace qent::test {

// A backslash separates folders on both builds.
std::string BuiltLibraryPath() {
    const std::string program = platform::HostProgramPath();
    return program.substr(0, program.find_last_of("\\/") + 1) + "..\\bin\\" +
           platform::ModuleFileName("QentHandleResource");
}

}  // namespace qent::test
