#!/bin/sh
# Runs a test program as nobody when the tests run as root, who can read any file: only
# another user meets a file that cannot be read. A program in a folder nobody cannot reach
# (a clone in a private temporary folder) runs from a copy of its own.
program=$1
shift
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  exec "$program" "$@"
fi
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME=/tmp GST_REGISTRY=/tmp/parlavoz-nobody-registry.bin "$@"
}
if as_nobody test -x "$program"; then
  as_nobody "$program" "$@"
  exit $?
fi
copy=$(mktemp -d)
chmod 755 "$copy"
cp "$program" "$copy/"
as_nobody "$copy/$(basename "$program")" "$@"
status=$?
rm -rf "$copy"
exit $status
