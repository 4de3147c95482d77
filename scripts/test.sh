#!/usr/bin/env bash
# Installs what is missing, builds Parlavoz and runs every test: the normal build (its
# tests also build the Debian package and check it with lintian, and run every benchmark
# once in its quick mode, label bench-smoke, so that none stops running unnoticed), the
# same suite under AddressSanitizer + UndefinedBehaviorSanitizer, and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

jobs=$(nproc)
configure() { cmake -S . -B "$1" -G Ninja -DPARLAVOZ_WERROR=ON "${@:2}" >/dev/null; }

echo "== normal build"
configure build -DPARLAVOZ_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build"
configure build-sanitize -DPARLAVOZ_SANITIZE=ON -DPARLAVOZ_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE no-sanitize

echo "== fuzz build"
CC=clang CXX=clang++ configure build-fuzz -DPARLAVOZ_FUZZ=ON -DBUILD_TESTING=OFF -DPARLAVOZ_BENCH=OFF \
  -DPARLAVOZ_PROGRAMS=OFF
cmake --build build-fuzz -j"$jobs"
bash scripts/fuzz.sh build-fuzz "${PARLAVOZ_FUZZ_SECONDS:-60}"
