/*
 * Keeps the values of both stores in memory and writes a store's whole file again after each
 * change. The constructor points two environment variables at files in the given folder, and the
 * destructor puts the earlier variables back. The tables are shared by the whole process, so two
 * ScratchStore objects must not be alive at once.
 */
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include "scratch.h"
#include "store.h"

namespace qent::test {

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;  // (section, name) -> text
Values stores[2];
std::string savedVariables[2];
bool hadVariables[2];
// Indexed by root, like the three arrays above. The constructor takes index 0 for the machine
// store, which has to agree with QentLocalMachine in Rewrite.
const char* const kVariables[2] = {"QENT_MACHINE_SETTINGS", "QENT_USER_SETTINGS"};

void Rewrite(const std::string& folder, QentRegRoot root) {
    std::string text;
    std::string section;
    // The map is ordered by section first, so a section's values are adjacent and its heading is
    // written once. Values with an empty section come first and get no heading.
    for (const auto& [where, value] : stores[root]) {
        if (where.first != section) {
            section = where.first;
            text += "[" + section + "]\n";
        }
        text += where.second + "=" + value + "\n";
    }
    WriteBytes(Join(folder, root == QentLocalMachine ? "machine.ini" : "user.ini"), text);
}

}  // namespace

ScratchStore::ScratchStore(const std::string& folder) : folder_(folder) {
    for (int root = 0; root < 2; ++root) {
        const char* old = std::getenv(kVariables[root]);
        // Kept apart from the text, so that a variable that was set but empty is not confused with
        // one that was unset.
        hadVariables[root] = old != nullptr;
        savedVariables[root] = old ? old : "";
        stores[root].clear();
        setenv(kVariables[root], Join(folder, root == 0 ? "machine.ini" : "user.ini").c_str(), 1);
        Rewrite(folder_, static_cast<QentRegRoot>(root));
    }
}

ScratchStore::~ScratchStore() {
    for (int root = 0; root < 2; ++root) {
        stores[root].clear();
        if (hadVariables[root])
            setenv(kVariables[root], savedVariables[root].c_str(), 1);
        else
            unsetenv(kVariables[root]);
    }
}

void ScratchStore::SetText(QentRegRoot root, const std::string& subKey, const std::string& name,
                           const std::string& text) {
    stores[root][{subKey, name}] = text;
    Rewrite(folder_, root);
}

void ScratchStore::SetNumber(QentRegRoot root, const std::string& subKey, const std::string& name,
                             unsigned long number) {
    SetText(root, subKey, name, std::to_string(number));
}

void ScratchStore::Remove(QentRegRoot root, const std::string& subKey, const std::string& name) {
    stores[root].erase({subKey, name});
    Rewrite(folder_, root);
}

void ScratchStore::RemoveStore(QentRegRoot root) {
    // The table is emptied along with the file, or the next SetText would write the old values
    // back.
    stores[root].clear();
    std::error_code ignored;  // a store removed before stays removed
    std::filesystem::remove(Join(folder_, root == QentLocalMachine ? "machine.ini" : "user.ini"), ignored);
}

}  // namespace qent::test
