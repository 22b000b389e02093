#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the C++ files changed since the branch left BASE (default:
# main; without it, the uncommitted changes), or on every
# source of the platform, the plug-in and the tools with --all. A changed header is checked
# through the source file of the same name beside it. Exit status 1 when anything is reported.
#   scripts/tidy.sh [--all] [--base REF] [--build DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
base=main
all=0
while [ $# -gt 0 ]; do
    case $1 in
    --all) all=1 ;;
    --base) base=${2:?--base needs a ref}; shift ;;
    --build) build=${2:?--build needs a folder}; shift ;;
    -h | --help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "tidy: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
    shift
done
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: no $build/compile_commands.json: configure first (bash scripts/build.sh $build)" >&2
    exit 2
fi

folders='^(platform|plugin|commands|notes|textures|images|overlays|app)/'
if [ "$all" = 1 ]; then
    candidates=$(git ls-files '*.cpp')
else
    from=HEAD
    if git rev-parse -q --verify "$base^{commit}" >/dev/null; then
        from=$(git merge-base HEAD "$base")
    fi
    candidates=$( (git diff --name-only --diff-filter=ACMR "$from" -- '*.cpp' '*.h'
                   git ls-files --others --exclude-standard -- '*.cpp' '*.h') | sort -u)
fi

files=()
for file in $candidates; do
    [[ $file =~ $folders ]] || continue
    # SpiderMonkey's headers stop clang-tidy 14 (it reports no __builtin_ctz).
    [[ $file == platform/script/* ]] && continue
    [[ $file == *.h ]] && file=${file%.h}.cpp
    [ -f "$file" ] && grep -q "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" &&
        files+=("$file")
done
if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: no changed source to check"
    exit 0
fi
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
echo "tidy: ${#files[@]} file(s)"
# GCC-only warning options of some files mean nothing to clang.
status=0
printf '%s\n' "${files[@]}" |
    xargs -P 6 -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option ||
    status=1
exit $status
