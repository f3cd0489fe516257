#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes docs/window.png: the release window under a private X server with a window manager,
# after resolving the share page of the loopback test server, cut to the window's outer size.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--inside" ]; then
  source scripts/packages.sh
  # shellcheck disable=SC2086
  vq_ensure_packages $VQ_BUILD_PACKAGES xvfb xauth imagemagick xdotool openbox fonts-wqy-microhei
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${VQ_JOBS:-$(nproc)}" --target vidquill vq-test-server
  exec xvfb-run -a -s "-screen 0 1000x300x24" "$0" --inside
fi

bin=build/release/bin
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openbox >/dev/null 2>&1 &
pids+=($!)
"$bin/vq-test-server" --port-file "$work/port" >/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

"$bin/vidquill" &
pids+=($!)
window=$(xdotool search --sync --name '^Vidquill v1\.0$' | head -1)
sleep 1
# Client co-ordinates of 编辑框1 and 按钮1, from the layout table.
xdotool mousemove --window "$window" 300 52 click 1
xdotool type --delay 5 "http://127.0.0.1:$port/share"
xdotool mousemove --window "$window" 796 76 click 1
xdotool mousemove 990 290
sleep 1
import -window root "$work/root.png"
convert "$work/root.png" -crop 876x174+50+50 +repage -strip docs/window.png
echo "docs/window.png written"
