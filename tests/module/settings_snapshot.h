// Test helper: everything the product keeps in the settings store, as one text, so that a test
// can tell whether anything changed there.
#ifndef QENT_TEST_SETTINGS_SNAPSHOT_H
#define QENT_TEST_SETTINGS_SNAPSHOT_H

#include <string>

namespace qent::test {

// Windows: the keys, values and data below the maker's keys of HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER. Linux: the bytes of the machine and user store files.
std::string ProductSettingsSnapshot();

}  // namespace qent::test

#endif
