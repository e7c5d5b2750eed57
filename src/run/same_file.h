// When two paths that units of a run build name one file: the file system of the host folds ASCII
// case and drops the trailing dots and blanks of each component, so `Res1.SET` and the task file
// `Res1.set` are one file there. Both builds answer by that rule, so that a unit's reach is judged
// alike wherever the run is tried.
#ifndef QENT_RUN_SAME_FILE_H
#define QENT_RUN_SAME_FILE_H

#include <string>
#include <string_view>

namespace qent {

// `path` as the rule compares it: ASCII letters in upper case, each component without its
// trailing dots and blanks ("." and ".." stay as they are), `\` for every separator. Characters
// are those of the ANSI code page `codePage`: the second byte of a double-byte character is
// neither a separator nor a letter.
std::string FileKey(std::string_view path, unsigned codePage);

// Whether `a` and `b` name the same file by that rule.
bool SameFile(std::string_view a, std::string_view b, unsigned codePage);

}  // namespace qent

#endif
