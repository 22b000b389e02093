#!/usr/bin/env bash
# Takes docs/window.png: plugin-host --window with the tour, a face selected, a few lines in
# the console and the plug-in's menu open, on an Xvfb server of its own.
#   bash scripts/window-screenshot.sh [build folder, default build] [output, default docs/window.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/window.png}
work=$(mktemp -d)
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -u "$fd" number
export DISPLAY=:$number
cleanup() {
    kill "${host:-}" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The layout as it starts, not the user's.
(cd "$work" && XDG_CONFIG_HOME="$work" "$OLDPWD/$build/bin/plugin-host" --window --size 1280x720 \
    >/dev/null 2>&1) &
host=$!
window=$(xdotool search --sync --onlyvisible --name '^plugin-host$' | head -1)
sleep 1
move() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.3; }
move 856 440 && xdotool click 1 # the pyramid's front face
move 100 922 && xdotool click 1 # the console's input line
for line in 'Host.selection()[0].name' 'Host.entities().length' '[1, 2, 3].map(x => x * x)'; do
    xdotool type --delay 15 "$line"
    xdotool key Return
    sleep 0.3
done
move 120 10 && xdotool click 1 # the Plug-ins menu
move 135 44                    # its item, for the tip
sleep 1.5
import -window "$window" "$out"
echo "wrote $out"
