#include <windows.h>

#include "store.h"

namespace qent::test {

namespace {

HKEY RootKey(QentRegRoot root) { return root == QentLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

void Clean() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kGeneralKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, kTargetSelectKey);
}

void Set(QentRegRoot root, const std::string& subKey, const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY key;
    if (RegCreateKeyExA(RootKey(root), subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

}  // namespace

ScratchStore::ScratchStore(const std::string& folder) : folder_(folder) { Clean(); }
ScratchStore::~ScratchStore() { Clean(); }

void ScratchStore::SetText(QentRegRoot root, const std::string& subKey, const std::string& name, const std::string& text) {
    Set(root, subKey, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void ScratchStore::SetNumber(QentRegRoot root, const std::string& subKey, const std::string& name, unsigned long number) {
    const DWORD value = number;
    Set(root, subKey, name, REG_DWORD, &value, sizeof value);
}

void ScratchStore::Remove(QentRegRoot root, const std::string& subKey, const std::string& name) {
    HKEY key;
    if (RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

}  // namespace qent::test
