#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Parlavoz need,
# asking apt only for those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
  libsqlite3-dev sqlite3 locales libarchive-dev libxml2-dev libicu-dev
  xvfb xauth xdotool openbox fonts-dejavu-core dbus dbus-x11 at-spi2-core python3-pyatspi playerctl
  pulseaudio pulseaudio-utils sox espeak-ng lame libespeak-ng-dev espeak-ng-data
  orca speech-dispatcher qt6-translations-l10n qt6-l10n-tools
  dpkg-dev lintian man-db groff-base desktop-file-utils shared-mime-info libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "bootstrap: Debian packages are missing and there is no sudo to install them. As root, run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    echo "then run this command again as yourself." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "bootstrap: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
