#!/usr/bin/env bash
# Compares the stand-in's SetDIBits with a real GDI implementation, Wine's (Debian: wine64 and
# mingw-w64): tests/win32/gdi-compare/compare.sh [BUILD_DIR]   (BUILD_DIR holds lib/libdorv_win32.so)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_cases.py" > "$work/cases.txt"
x86_64-w64-mingw32-g++ -O1 -static -o "$work/probe.exe" "$here/probe.cpp" -lgdi32
g++ -std=c++20 -O1 -I"$root" -o "$work/probe" "$here/probe.cpp" -L"$build/lib" -ldorv_win32 \
    -Wl,-rpath,"$build/lib"
WINEDEBUG=-all WINEPREFIX="$work/prefix" "$wine" "$work/probe.exe" "$work/cases.txt" 2>/dev/null |
    tr -d '\r' > "$work/gdi.txt"
"$work/probe" "$work/cases.txt" > "$work/ours.txt"
if diff "$work/gdi.txt" "$work/ours.txt" > "$work/diff.txt"; then
    echo "all $(wc -l < "$work/cases.txt") cases agree"
else
    echo "cases that differ (< GDI, > ours):"
    head -40 "$work/diff.txt"
    exit 1
fi
