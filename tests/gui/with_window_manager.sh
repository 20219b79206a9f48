#!/usr/bin/env bash
# Runs a command on a virtual X server with a window manager (Xvfb and
# openbox), so that windows get their frame from a window manager, after
# they are shown, as on a desktop. Exits 77 (skipped) when either is missing.
#   tests/gui/with_window_manager.sh COMMAND [ARGS...]
set -euo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "with_window_manager: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done

work=$(mktemp -d)
server=""
manager=""
cleanup() {
  [[ -n "$manager" ]] && kill "$manager" 2>/dev/null || true
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
if ! read -r -t 20 number <"$work/display"; then
  echo "with_window_manager: Xvfb did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi
export DISPLAY=":$number"

openbox --sm-disable >"$work/manager.log" 2>&1 &
manager=$!
# The window manager has taken the screen once it names itself on the root window.
for _ in $(seq 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "with_window_manager: openbox did not start" >&2
  cat "$work/manager.log" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
