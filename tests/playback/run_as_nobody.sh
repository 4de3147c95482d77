#!/bin/sh
# Runs a test program as nobody when the tests run as root, who can read any file: only
# another user meets a file that cannot be read. Any other user runs it as himself. Nobody's
# home and GStreamer registry live in a folder of the run's own, removed at the end, and a
# program in a folder nobody cannot reach (a clone in a private temporary folder) runs from a
# copy there.
program=$1
shift
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  exec "$program" "$@"
fi
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/home"
chown 65534:65534 "$scratch/home"
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$scratch/home" TMPDIR="$scratch/home" GST_REGISTRY="$scratch/home/registry.bin" "$@"
}
if ! as_nobody test -x "$program"; then
  cp "$program" "$scratch/"
  program="$scratch/$(basename "$program")"
fi
as_nobody "$program" "$@"
