#!/usr/bin/env bash
# Every test: the normal build, the same suite under ASan and UBSan, the Windows build's suite
# under Wine, and the fuzz corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)

echo "== build"
bash scripts/build.sh build -DDORV_BUILD_TESTS=ON -DDORV_BUILD_BENCH=ON -DDORV_WERROR=ON
echo "== tests"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

# The row conversions, the reader and the BMP suite once more on each narrower vector path this
# processor can run (DORV_VECTOR_PATH, docs/development.md, "Tests").
paths=(plain)
grep -qw ssse3 /proc/cpuinfo && paths+=(ssse3)
grep -qw avx512f /proc/cpuinfo && grep -qw avx512bw /proc/cpuinfo && paths+=(avx512)
unset 'paths[${#paths[@]}-1]' # the widest ran above
for path in "${paths[@]}"; do
    echo "== row conversions, reader and BMP suite on the $path path"
    for program in win32_tests codec_tests images_tests; do
        DORV_VECTOR_PATH=$path "build/bin/$program" --gtest_brief=1
    done
done

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DDORV_SANITIZE=ON -DDORV_BUILD_TESTS=ON -DDORV_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DDORV_WERROR=ON
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

echo "== Windows build (mingw-w64)"
# The comparisons with the stand-in's GDI use the normal build's tools.
bash scripts/build.sh build-win --toolchain cmake/mingw-w64-x86_64.cmake -DDORV_BUILD_TESTS=ON \
    -DDORV_WERROR=ON -DDORV_NATIVE_BUILD="$PWD/build"
echo "== Windows tests under Wine"
ctest --test-dir build-win --output-on-failure --no-tests=error -j "$jobs"

if compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
    echo "== fuzz corpora"
    bash scripts/build.sh build-fuzz -DDORV_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 \
        -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORV_WERROR=ON
    ctest --test-dir build-fuzz --output-on-failure --no-tests=error -j "$jobs"
fi
