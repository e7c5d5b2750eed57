// The settings store the engineering library reads: the registry on Windows, the machine and user
// store files on Linux. settings_store_win32.cpp and settings_store_posix.cpp implement it.
#ifndef QENT_ENGLIB_SETTINGS_STORE_H
#define QENT_ENGLIB_SETTINGS_STORE_H

#include <optional>
#include <string>

#include "QentEngCommonLib.h"

namespace qent::englib {

// The text of value `name` under `subKey` of `root`; nothing when it cannot be read. Windows:
// REG_SZ and REG_EXPAND_SZ give their stored text (unexpanded, up to the first NUL), REG_DWORD its
// unsigned decimal text, any other type empty text.
std::optional<std::string> ReadStoreValue(QentRegRoot root, const char* subKey, const char* name);

}  // namespace qent::englib

#endif
