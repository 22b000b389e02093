// Which vector instructions the pixel-row conversions use: the widest the processor has, or a
// narrower path DORV_VECTOR_PATH names (plain, ssse3 or avx512), so that the tests can run every
// path on one machine. A name the processor cannot run, or no name at all, gives its widest path.
#pragma once

#include "host/core/HostLimits.h"

#include <cstdlib>
#include <cstring>

namespace dorv {

using DorvCore::VectorPath;

// The widest path this processor runs (AVX-512 needs its foundation and byte-and-word parts).
inline VectorPath ProcessorVectorPath() {
#if defined(__GNUC__) && defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return VectorPath::Avx512;
    if (__builtin_cpu_supports("ssse3"))
        return VectorPath::Ssse3;
#endif
    return VectorPath::Plain;
}

// The path `name` asks for, kept within `widest`; `widest` for a name that is none.
inline VectorPath VectorPathNamed(const char* name, VectorPath widest) {
    VectorPath asked = widest;
    if (name == nullptr)
        return widest;
    if (std::strcmp(name, "plain") == 0)
        asked = VectorPath::Plain;
    else if (std::strcmp(name, "ssse3") == 0)
        asked = VectorPath::Ssse3;
    else if (std::strcmp(name, "avx512") == 0)
        asked = VectorPath::Avx512;
    return asked < widest ? asked : widest;
}

// The path of this process, chosen once.
inline VectorPath ChosenVectorPath() {
    static const VectorPath path =
        VectorPathNamed(std::getenv("DORV_VECTOR_PATH"), ProcessorVectorPath());
    return path;
}

inline bool VectorPathAllows(VectorPath path) {
    return path <= ChosenVectorPath();
}

} // namespace dorv
