#!/usr/bin/env bash
# scripts/run without a display: a failing exit status and one line that
# says how to get a display, before anything is installed or built.
# $1: the repository's root.
set -u
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1/scripts/run" 2>&1) && {
  echo "scripts/run ended with status 0"
  exit 1
}
lines=$(printf '%s\n' "$out" | wc -l)
[ "$lines" -eq 1 ] || { echo "$lines lines instead of one:"; echo "$out"; exit 1; }
grep -q 'xvfb-run' <<<"$out" || { echo "no way to a display named: $out"; exit 1; }
