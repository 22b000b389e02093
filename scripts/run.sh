#!/usr/bin/env bash
# The main job: set up, build, load the plug-ins and run the tour, writing its picture to
# tour.png; in a terminal, the prompt follows. Arguments, when given, go to plugin-host instead
# (see build/bin/plugin-host --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DDORV_BUILD_BENCH=OFF -DDORV_BUILD_TESTS=OFF
if [ $# -eq 0 ]; then
    set -- examples/tour.js -e 'Host.render("tour.png"); print("wrote tour.png")'
    if [ -t 0 ]; then
        set -- "$@" -i
    fi
fi
exec build/bin/plugin-host "$@"
