/*
 * Turns a finding into a short fixed-length name: Next joins its stable parts, hashes them, then
 * hashes again with a count of equal findings.
 */
#include "report/fingerprints.h"

#include <cstdint>

namespace qent::cli {

std::string StableHash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // change the hash between platforms.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (int shift = 60; shift >= 0; shift -= 4) hex += kHex[(hash >> shift) & 0xF];
    return hex;
}

namespace {

// The line without the blanks and line ends around it, which an edit of its neighbours may change.
std::string_view Trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

std::string Fingerprints::Next(const Entry& entry) {
    const std::string key = entry.rule + "\n" + entry.configuration + "\n" + entry.resource + "\n" + entry.task + "\n" +
                            entry.stableFile + "\n" + StableHash(std::string(Trimmed(entry.lineContent)));
    // The count starts at 1 and lives in this object, so findings must come in the same order each
    // run.
    return StableHash(key + "\n" + std::to_string(++occurrences_[key]));
}

}  // namespace qent::cli
