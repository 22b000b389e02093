#!/usr/bin/env bash
# Runs the plug-in's bitmap reader on the files of FOLDER twice, against Wine's GDI and against
# the stand-in, and compares what it reads:
#   tests/win32/gdi-compare/compare-reader.sh FOLDER [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
folder=$(cd "$1" && pwd)
build=$(cd "${2:-$root/build}" && pwd)
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sources=("$here/read_files.cpp" "$root/images/BitmapReader.cpp" "$root/images/PixelShuffle.cpp")
x86_64-w64-mingw32-g++ -std=c++20 -O1 -static -I"$root" -o "$work/read.exe" "${sources[@]}" -lgdi32
g++ -std=c++20 -O1 -I"$root" -o "$work/read" "${sources[@]}" -L"$build/lib" -ldorv_win32 \
    -Wl,-rpath,"$build/lib"
cd "$folder"
mapfile -t files < <(find . -type f | sort)
printf '%s\n' "${files[@]}" > "$work/files.txt"
WINEDEBUG=-all WINEPREFIX="$work/prefix" "$wine" "$work/read.exe" < "$work/files.txt" 2>/dev/null |
    tr -d '\r' > "$work/gdi.txt"
"$work/read" < "$work/files.txt" > "$work/ours.txt"
if diff "$work/gdi.txt" "$work/ours.txt" > "$work/diff.txt"; then
    echo "all ${#files[@]} files read alike"
else
    echo "$(grep -c '^<' "$work/diff.txt") of ${#files[@]} files differ (< GDI, > ours):"
    head -20 "$work/diff.txt"
    [ -n "${KEEP:-}" ] && cp "$work/diff.txt" "$KEEP"
    exit 1
fi
