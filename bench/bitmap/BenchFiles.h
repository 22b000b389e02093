// Large BMP files for the benchmarks, written once to the temporary folder.
#pragma once

#include <string>

namespace dorv::bench {

enum class Kind { Rgb24, Rgb32, Indexed8, Rle8 };

// Path of a 4096 × 4096 file of that kind, made on first use.
const std::string& BenchFile(Kind kind);

} // namespace dorv::bench
