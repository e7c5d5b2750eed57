/*
 * Flattens two registry trees into one text by depth-first recursion, so that snapshots can be
 * compared as plain strings.
 */
#include <windows.h>

#include <string>

#include "settings_snapshot.h"

namespace qent::test {

namespace {

void Dump(HKEY parent, const std::string& name, std::string& out) {
    HKEY key;
    // A key that cannot be opened still leaves a line, so creating it later changes the snapshot.
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        out += name + " <none>\n";
        return;
    }
    out += "[" + name + "]\n";
    for (DWORD index = 0;; ++index) {
        char valueName[16384];
        // RegEnumValueA replaces both lengths with the sizes it stored, so each round must start
        // from the full buffer sizes again.
        DWORD nameLength = sizeof valueName;
        BYTE data[65536];
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, index, valueName, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        out += std::string(valueName, nameLength) + " " + std::to_string(type) + " " +
               std::string(reinterpret_cast<const char*>(data), dataLength) + "\n";
    }
    for (DWORD index = 0;; ++index) {
        // A registry key name has at most 255 characters, which leaves room for the null.
        char subKey[256];
        DWORD subKeyLength = sizeof subKey;
        if (RegEnumKeyExA(key, index, subKey, &subKeyLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Dump(key, std::string(subKey, subKeyLength), out);
    }
    RegCloseKey(key);
}

}  // namespace

std::string ProductSettingsSnapshot() {
    std::string snapshot;
    Dump(HKEY_LOCAL_MACHINE, "SOFTWARE\\KARVELIN", snapshot);
    Dump(HKEY_CURRENT_USER, "Software\\KARVELIN", snapshot);
    return snapshot;
}

}  // namespace qent::test
