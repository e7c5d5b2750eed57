// Test helpers: the hook's messages as the recorders' lines ("progress: TEXT", "error: TEXT"), in
// English, for comparing what a run said with what it should say.
#ifndef QENT_TEST_MESSAGE_LINES_H
#define QENT_TEST_MESSAGE_LINES_H

#include <string>

namespace qent::test {

// The resource's settings file was rewritten to the defaults.
inline std::string Forced(const std::string& resource) {
    return "progress: ---------- Resource setting has been set to default " + resource + " ----------";
}

// The resource has no target definition.
inline std::string MissingTarget(const std::string& resource) {
    return "error: There is no target setting. Set the target definition using Target Setting Dialog. (" + resource +
           ")";
}

// The task's interval is not in the unit, in milliseconds, that its processor type counts in.
inline std::string IntervalBroken(const std::string& type, int unit, const std::string& resource,
                                  const std::string& task) {
    return "error: The task interval of the processor type '" + type + "', please specifies in " +
           std::to_string(unit) + "ms. (" + resource + " " + task + ")";
}

}  // namespace qent::test

#endif
