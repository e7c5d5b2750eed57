/*
 * Puts test values into the real registry. Construction and destruction both delete the two
 * product keys, so a test starts without them and leaves none behind. The setters differ only in
 * the type and bytes they hand to Set, which opens or creates the key, stores the value and closes
 * the key again.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "store.h"

namespace qent::test {

namespace {

HKEY RootKey(QentRegRoot root) {
    return root == QentLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Both keys under both roots, so that a value a test put under the other root goes too.
void Clean() {
    // The results are not checked, since a key that does not exist also makes the delete fail.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        RegDeleteTreeA(root, kGeneralKey);
        RegDeleteTreeA(root, kTargetSelectKey);
    }
}

void Set(QentRegRoot root, const std::string& subKey, const std::string& name, DWORD type, const void* data,
         DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(RootKey(root), subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        // ADD_FAILURE marks the test as failed but lets it run on, here without the value.
        ADD_FAILURE() << "cannot create the registry key " << subKey;
        return;
    }
    if (RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot set the registry value " << subKey << "\\" << name;
    RegCloseKey(key);
}

}  // namespace

ScratchStore::ScratchStore(const std::string& folder) : folder_(folder) {
    Clean();
}
ScratchStore::~ScratchStore() {
    Clean();
}

void ScratchStore::SetText(QentRegRoot root, const std::string& subKey, const std::string& name,
                           const std::string& text) {
    // REG_SZ data includes the terminating zero, hence the extra byte: "ab" is stored as 3 bytes.
    Set(root, subKey, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void ScratchStore::SetNumber(QentRegRoot root, const std::string& subKey, const std::string& name,
                             unsigned long number) {
    const DWORD value = number;
    Set(root, subKey, name, REG_DWORD, &value, sizeof value);
}

void ScratchStore::Remove(QentRegRoot root, const std::string& subKey, const std::string& name) {
    HKEY key;
    // Without the key there is no value to remove, so that counts as done.
    if (RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

void ScratchStore::RemoveStore(QentRegRoot root) {
    RegDeleteTreeA(RootKey(root), kGeneralKey);
    RegDeleteTreeA(RootKey(root), kTargetSelectKey);
}

void ScratchStore::SetTyped(QentRegRoot root, const std::string& subKey, const std::string& name, unsigned long type,
                            const std::string& data) {
    // The bytes go in exactly as given, with no terminating zero added, unlike SetText: "ab" is
    // stored as 2 bytes.
    Set(root, subKey, name, type, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace qent::test
