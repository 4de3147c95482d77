#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given number of seconds in all.
# Usage: fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build_dir=$1
seconds=$2
mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build_dir/fuzz" >&2
  exit 1
fi
per_target=$(( seconds / ${#targets[@]} ))
[ "$per_target" -lt 1 ] && per_target=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  name=$(basename "$t")
  mkdir -p "$work/$name"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  # Zip seeds are written afresh rather than kept as binaries.
  if [ "$name" = fuzz_zip_opening ]; then
    python3 fuzz/make_zip_seeds.py "$work/$name-seeds"
    seeds=("$work/$name-seeds")
  fi
  echo "fuzz: $name for ${per_target}s"
  "$t" -max_total_time="$per_target" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/$name" "${seeds[@]}" 2>"$work/$name.log" || { tail -50 "$work/$name.log"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$work/$name.log" || true
done
echo "fuzz: no crash, hang or sanitizer report"
