#pragma once

// Benchmarks take "--tiny" (removed before Google Benchmark sees the arguments): the test
// command runs each once that way, at sizes small enough to take a moment.
//
//   int main(int argc, char** argv) {
//       const bool tiny = dorv::bench::TakeTiny(argc, argv);
//       Register(tiny ? std::vector<int>{10} : std::vector<int>{100, 100000});
//       ...
//   }

#include <cstring>

namespace dorv::bench {

inline bool TakeTiny(int& argc, char** argv) {
    bool tiny = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--tiny") == 0)
            tiny = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return tiny;
}

} // namespace dorv::bench
