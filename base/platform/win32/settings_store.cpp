// The settings stores of the Windows build: the registry itself.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "held_file_steps.h"
#include "platform/platform.h"

namespace qent::platform {

namespace {

// REG_SZ and REG_EXPAND_SZ give their stored text, unexpanded and up to the first NUL; REG_DWORD
// its unsigned decimal text; a value of any other type is present with empty text.
std::optional<std::string> ReadRegistryValue(HKEY rootKey, const char* subKey, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(rootKey, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = REG_NONE;
    std::string data(256, '\0');
    LONG status;
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        // A value that grows between the two calls asks for more room again.
        if (status == ERROR_MORE_DATA) {
            data.assign(size > data.size() ? size : data.size() * 2, '\0');
            continue;
        }
        if (status == ERROR_SUCCESS) data.resize(size);
        break;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return data.substr(0, data.find('\0'));
        case REG_DWORD:
            if (data.size() == sizeof(uint32_t)) {
                uint32_t number;
                std::memcpy(&number, data.data(), sizeof number);
                return std::to_string(number);
            }
            return std::string();
        default:
            return std::string();
    }
}

bool KeyExists(HKEY rootKey, const char* subKey) {
    HKEY key;
    if (RegOpenKeyExA(rootKey, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

std::optional<std::string> ReadMachineValue(const char* subKey, const char* name) {
    if (detail::PlatformCallFails(PlatformCall::kStoreRead, name)) return std::nullopt;
    return ReadRegistryValue(HKEY_LOCAL_MACHINE, subKey, name);
}

std::optional<std::string> ReadUserValue(const char* subKey, const char* name) {
    if (detail::PlatformCallFails(PlatformCall::kStoreRead, name)) return std::nullopt;
    return ReadRegistryValue(HKEY_CURRENT_USER, subKey, name);
}

// On 64-bit Windows a 32-bit program reads HKEY_LOCAL_MACHINE\SOFTWARE through its 32-bit view.
std::string MachineSettingsLocation() {
    return "the registry, HKEY_LOCAL_MACHINE as a 32-bit program sees it";
}

std::string UserSettingsLocation() {
    return "the registry, HKEY_CURRENT_USER";
}

bool MachineSettingsExist(const char* subKey) {
    return KeyExists(HKEY_LOCAL_MACHINE, subKey);
}

bool UserSettingsExist(const char* subKey) {
    return KeyExists(HKEY_CURRENT_USER, subKey);
}

}  // namespace qent::platform
