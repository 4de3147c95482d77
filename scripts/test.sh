#!/usr/bin/env bash
# Installs what is missing, builds Parlavoz and runs every test: the normal build (its
# tests also build the Debian package, kept in build/packages/, and check it with lintian, and
# run every benchmark once in its quick mode, label bench-smoke, so that none stops running
# unnoticed), the same suite under AddressSanitizer + UndefinedBehaviorSanitizer, and the fuzz
# targets. A stage that fails does not stop the next ones; the run then ends naming it, with
# status 1. PARLAVOZ_JOBS sets how many jobs build and test at once (default: every processor).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh || exit 1

jobs=${PARLAVOZ_JOBS:-$(nproc)}

# Outside a desktop login there is no runtime folder, and Qt, PulseAudio's clients and AT-SPI
# would each make one of their own in /tmp and leave it there.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d -t parlavoz-runtime-XXXXXX) || exit 1
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
configure() { cmake -S . -B "$1" -G Ninja -DPARLAVOZ_WERROR=ON "${@:2}" >/dev/null; }

# A build's tests, and then once each reason for which some of them skipped.
run_tests() {
  local build=$1
  local junit="$PWD/$build/Testing/junit.xml"
  local status=0
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --output-junit "$junit" "${@:2}" || status=1
  python3 scripts/skip_reasons.py "$junit"
  return $status
}

normal_build() {
  configure build -DPARLAVOZ_BENCH=ON && cmake --build build -j"$jobs" && run_tests build
}

sanitizer_build() {
  configure build-sanitize -DPARLAVOZ_SANITIZE=ON -DPARLAVOZ_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug &&
    cmake --build build-sanitize -j"$jobs" && run_tests build-sanitize -LE no-sanitize
}

fuzz_build() {
  CC=clang CXX=clang++ configure build-fuzz -DPARLAVOZ_FUZZ=ON -DBUILD_TESTING=OFF -DPARLAVOZ_BENCH=OFF \
    -DPARLAVOZ_PROGRAMS=OFF &&
    cmake --build build-fuzz -j"$jobs" && bash scripts/fuzz.sh build-fuzz "${PARLAVOZ_FUZZ_SECONDS:-60}"
}

failed=()
stage() {
  echo "== $1"
  if "$2"; then
    echo "== $1: passed"
  else
    echo "== $1: FAILED (the next stages run all the same)"
    failed+=("$1")
  fi
}
stage "normal build" normal_build
stage "sanitizer build" sanitizer_build
stage "fuzz build" fuzz_build

if [ ${#failed[@]} -gt 0 ]; then
  printf '== failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "== every stage passed; the Debian package is in build/packages/"
