#!/usr/bin/env bash
# The main job: set up, build, load the plug-ins and run the example.
# Arguments, when given, go to plugin-host instead (see build/bin/plugin-host --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DDORV_BUILD_BENCH=OFF -DDORV_BUILD_TESTS=OFF
if (($#)); then
    exec build/bin/plugin-host "$@"
fi
exec build/bin/plugin-host --list examples/note-style.js --menu "&Demo action"
