// The processor-type list of a hook run: the values of the "PROCTYPES" section of the project's INI
// file, in the order of their keys.
#ifndef QENT_RUN_PROCESSOR_TYPES_H
#define QENT_RUN_PROCESSOR_TYPES_H

#include <optional>
#include <string>
#include <vector>

namespace qent {

// Every value of the section, one entry per key (a key without a value gives an empty entry, a
// value under two keys two entries). Nothing when the section yields no key name: it is missing or
// empty, or the file cannot be read. Key names are read into 2048 bytes, each value into 2048.
std::optional<std::vector<std::string>> ReadProcessorTypes(const std::string& iniPath);

}  // namespace qent

#endif
