/*
 * Reads one registry value and returns it as text. The sub-key is opened under a predefined root,
 * the raw bytes are fetched into a growing buffer, and the value's type decides how they become a
 * string. An unknown root or a failed open or query gives nullopt, whereas an unsupported type
 * gives an empty string.
 */
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "settings_store.h"

namespace qent::englib {

namespace {

// Registry strings may be stored without a terminator; find then gives npos and substr keeps
// everything.
std::string StoredText(const std::string& data) {
    return data.substr(0, data.find('\0'));
}

}  // namespace

std::optional<std::string> ReadStoreValue(QentRegRoot root, const char* subKey, const char* name) {
    HKEY rootKey;
    switch (root) {
        case QentLocalMachine:
            rootKey = HKEY_LOCAL_MACHINE;
            break;
        case QentCurrentUser:
            rootKey = HKEY_CURRENT_USER;
            break;
        default:
            return std::nullopt;
    }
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
            // Doubling when the reported size is no larger gives each retry more room.
            data.assign(size > data.size() ? size : data.size() * 2, '\0');
            continue;
        }
        // The REG_DWORD length check below needs the count of bytes stored, not the buffer's 256.
        if (status == ERROR_SUCCESS) data.resize(size);
        break;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return StoredText(data);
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

}  // namespace qent::englib
