#!/usr/bin/env bash
# Installs what is missing, builds Parlavoz and starts it on the given book folder,
# or on the sample book (generated once into build/sample-book) when none is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Said before the long build, which would end in a window that cannot open.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: Parlavoz needs a graphical session and there is none (no DISPLAY, no WAYLAND_DISPLAY)." >&2
  echo "Run it from a terminal of the desktop, or try it without a screen in a virtual X server:" >&2
  if command -v xvfb-run >/dev/null; then
    echo "  xvfb-run scripts/run.sh" >&2
  else
    # xvfb-run is not there yet: the bootstrap installs it among the rest.
    echo "  bash scripts/bootstrap.sh && xvfb-run scripts/run.sh" >&2
  fi
  exit 1
fi
bash "$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j"$(nproc)"

book=${1:-}
if [ -z "$book" ]; then
  book="$root/build/sample-book/libro"
  if [ ! -f "$book/ncc.html" ]; then
    bash "$root/tools/sample_book/generate.sh" "$root/build/sample-book"
  fi
fi
exec "$root/build/parlavoz" "$book"
