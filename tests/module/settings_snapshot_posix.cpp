/*
 * Joins the contents of two store files named by environment variables, labelling each part so
 * that a change in either shows.
 */
#include <cstdlib>
#include <string>

#include "scratch.h"
#include "settings_snapshot.h"

namespace qent::test {

std::string ProductSettingsSnapshot() {
    std::string snapshot;
    for (const char* variable : {"QENT_MACHINE_SETTINGS", "QENT_USER_SETTINGS"}) {
        const char* path = std::getenv(variable);
        snapshot += std::string(variable) + ":" + (path != nullptr ? ReadBytes(path) : "<unset>") + "\n";
    }
    return snapshot;
}

}  // namespace qent::test
