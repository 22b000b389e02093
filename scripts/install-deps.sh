#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake g++ git pkg-config binutils clang-tidy
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libosmesa6-dev libfreetype-dev libpng-dev libdeflate-dev fonts-dejavu-core
    libedit-dev libstb-dev clang-14 libclang-rt-14-dev locales
    # script engine
    libmozjs-102-dev
    # window, menus and panels; a display server, input and screenshots for their tests
    libglfw3-dev libimgui-dev xvfb xauth xdotool imagemagick
    # model files and the test models; their vertices joined; f3d beside them in the benchmark and as another viewer of the export in a test
    libassimp-dev assimp-testmodels libmeshoptimizer-dev f3d
    # the glTF export
    libtinygltf-dev
    # text in every script, command line, JSON
    libfontconfig-dev libharfbuzz-dev libfribidi-dev fonts-noto-cjk
    libcli11-dev nlohmann-json3-dev python3-jsonschema
    # bitmap reader peers (benchmarks only)
    libsdl2-image-dev libgdk-pixbuf-2.0-dev python3-pil
    # the Windows build and its tests
    g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests check number formatting under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "generating the de_DE.UTF-8 locale"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ -f /etc/locale.gen ]; then
        $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
        $sudo locale-gen >/dev/null || echo "could not generate de_DE.UTF-8; locale tests will skip"
    fi
fi
