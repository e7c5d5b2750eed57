// The states a settings file may be in while several programs rewrite it: what each writer puts in
// it, and the test that a file is one of those states whole rather than pieces of two.
#ifndef QENT_TESTS_ROBUST_REWRITE_STATES_H
#define QENT_TESTS_ROBUST_REWRITE_STATES_H

#include <string>
#include <string_view>

namespace qent::test {

// What writer `tag` puts into the file in round `round`: lines only it writes, more or fewer from
// round to round, ended by bare line feeds, and in odd rounds a setting that forcing replaces, so
// that forcing changes the file's size every time.
std::string RawState(char tag, int round);

// Whether `text` is a raw state of one writer's round, or that state with the defaults forced.
bool IsWholeState(std::string_view text);

}  // namespace qent::test

#endif
