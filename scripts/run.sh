#!/usr/bin/env bash
# Installs what is missing, builds Parlavoz and starts it on the given book folder,
# or on the sample book (generated once into build/sample-book) when none is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Said before the long build, which would end in a window that cannot open.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: Parlavoz necesita una sesión gráfica y no hay ninguna (ni DISPLAY ni WAYLAND_DISPLAY)." >&2
  echo "Ejecútelo desde un terminal de la sesión gráfica del escritorio. Para una prueba sin pantalla," >&2
  echo "use un servidor X virtual: xvfb-run scripts/run.sh" >&2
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
