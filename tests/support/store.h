// Test helpers that put values into the settings store the engineering library reads: the
// registry on Windows, the machine and user store files on Linux.
#ifndef QENT_TEST_STORE_H
#define QENT_TEST_STORE_H

#include <string>

#include "QentEngCommonLib.h"

namespace qent::test {

// Points the store at a fresh, empty state for one test and restores the old one afterwards.
// On Linux the two store files live in `folder`; on Windows the keys the tests use are removed.
class ScratchStore {
public:
    explicit ScratchStore(const std::string& folder);
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    void SetText(QentRegRoot root, const std::string& subKey, const std::string& name, const std::string& text);
    void SetNumber(QentRegRoot root, const std::string& subKey, const std::string& name, unsigned long number);
    void Remove(QentRegRoot root, const std::string& subKey, const std::string& name);
    // The whole store of `root` gone: its file on Linux, the keys the tests use on Windows.
    void RemoveStore(QentRegRoot root);
#ifdef _WIN32
    // A value of any registry type, its data as the bytes that are stored.
    void SetTyped(QentRegRoot root, const std::string& subKey, const std::string& name, unsigned long type,
                  const std::string& data);
#endif

private:
    std::string folder_;
};

// The keys of the product.
inline const char* const kGeneralKey = "SOFTWARE\\KARVELIN\\Quorvant\\General";
inline const char* const kTargetSelectKey = "Software\\KARVELIN\\NIMBRAX\\QentTargetSelect\\Ext";

}  // namespace qent::test

#endif
