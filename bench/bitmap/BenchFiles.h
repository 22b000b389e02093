// Large BMP files for the benchmarks, written once to the temporary folder.
#pragma once

#include <string>

namespace dorv::bench {

// The nine formats the reader is measured on.
enum class Kind { Rgb24, Rgb32, Indexed8, Rle8, Indexed4, Rle4, Mono1, Rgb555, Rgb565 };
inline constexpr Kind kAllKinds[] = {Kind::Rgb24, Kind::Rgb32,    Kind::Indexed8,
                                     Kind::Rle8,  Kind::Indexed4, Kind::Rle4,
                                     Kind::Mono1, Kind::Rgb555,   Kind::Rgb565};
const char* KindName(Kind kind); // "rgb24", "rle4", ...

// Sets the side of the square files made after it (4096 unless set).
void SetBenchFileSide(int side);
// Path of a file of that kind, made on first use.
const std::string& BenchFile(Kind kind);
// Removes the files made.
void RemoveBenchFiles();

} // namespace dorv::bench
