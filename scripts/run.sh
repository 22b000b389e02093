#!/usr/bin/env bash
# The main job: set up, build, load the plug-ins and run the tour (writes tour.png).
# Arguments, when given, go to plugin-host instead (see build/bin/plugin-host --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DDORV_BUILD_BENCH=OFF -DDORV_BUILD_TESTS=OFF
exec build/bin/plugin-host "$@"
