// The one way a fuzz target reports a broken property: it names the property and stops the run,
// so libFuzzer keeps the input that broke it.
#ifndef QENT_FUZZ_CHECK_H
#define QENT_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

namespace qent::fuzz {

[[noreturn]] inline void PropertyBroken(const char* property, const char* file, int line) {
    std::fprintf(stderr, "property broken: %s\n  at %s:%d\n", property, file, line);
    std::abort();
}

}  // namespace qent::fuzz

#define QENT_FUZZ_CHECK(property) \
    ((property) ? static_cast<void>(0) : ::qent::fuzz::PropertyBroken(#property, __FILE__, __LINE__))

#endif
