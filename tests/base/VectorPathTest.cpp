/*
 * A table of names and widest paths is run through VectorPathNamed, checking that the choice never
 * goes beyond the widest path given, and that a null, empty or unknown name, or one in the wrong
 * case, gives that widest path.
 */
#include "platform/base/VectorPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dorv::VectorPath;
using dorv::VectorPathNamed;

// A path is forced only narrower than the processor's own; anything else leaves its widest.
TEST(VectorPath, ANamedPathIsKeptWithinTheProcessors) {
    const struct {
        const char* name;
        VectorPath widest;
        VectorPath chosen;
    } cases[] = {
        {nullptr, VectorPath::Avx512, VectorPath::Avx512},
        {"plain", VectorPath::Avx512, VectorPath::Plain},
        {"ssse3", VectorPath::Avx512, VectorPath::Ssse3},
        {"avx512", VectorPath::Avx512, VectorPath::Avx512},
        {"avx512", VectorPath::Ssse3, VectorPath::Ssse3},
        {"ssse3", VectorPath::Plain, VectorPath::Plain},
        {"", VectorPath::Ssse3, VectorPath::Ssse3},
        {"AVX512", VectorPath::Avx512, VectorPath::Avx512},
        {"sse2", VectorPath::Ssse3, VectorPath::Ssse3},
    };
    for (const auto& c : cases) {
        // A std::string cannot be built from a null pointer, so the null case gets its own label.
        SCOPED_TRACE(c.name ? std::string("'") + c.name + "'" : std::string("no name"));
        EXPECT_EQ(VectorPathNamed(c.name, c.widest), c.chosen);
    }
}

} // namespace
