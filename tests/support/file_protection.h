// Test helper: the protection of a file as its platform keeps it, to see that a rewrite keeps it.
// Linux: the permission bits, the owner and the group; Windows: the file attributes.
#ifndef QENT_TEST_FILE_PROTECTION_H
#define QENT_TEST_FILE_PROTECTION_H

#include <string>

namespace qent::test {

// The file's protection as text, for comparing and printing: "mode 0640 owner 65534:65534" or
// "attributes 0x22"; "<missing>" when the file cannot be asked.
std::string ProtectionOf(const std::string& path);

// Gives the file a protection that a newly made file would not get: Linux the mode 0640 and, when
// the tests run as root, another owner and group; Windows the hidden attribute.
void ProtectUnusually(const std::string& path);

}  // namespace qent::test

#endif
