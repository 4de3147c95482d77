#!/usr/bin/env bash
# Installs what is missing, builds Parlavoz and starts it on the given book folder,
# or on the sample book (generated once into build/sample-book) when none is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
