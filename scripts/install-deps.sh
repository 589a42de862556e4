#!/usr/bin/env bash
# Installs the Debian packages VANTREL needs to build, run and test, when
# they are missing. Needs root (or sudo) only if something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building the program needs is the Debian package's Build-Depends
# (debian/control, a package a line), one list for both; debhelper, which
# only the package's own build needs, comes with --test. The program draws
# with the DejaVu fonts.
mapfile -t build_depends < <(sed -n '/^Build-Depends:/,/^[^ ]/{/^ /p}' debian/control |
  sed 's/[ ,]//g; s/(.*//' | grep -v '^debhelper-compat$')
packages=(build-essential git fonts-dejavu-core "${build_depends[@]}")
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    libgtest-dev clang clang-format libclang-rt-14-dev
    xvfb xdotool x11-apps imagemagick time openbox
    libfltk1.3-dev libxtst-dev libxdamage-dev jq valgrind
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils libxcb-xfixes0-dev
    desktop-file-utils appstream appstream-compose man-db groff-base python3
    dpkg-dev debhelper lintian
    sway weston grim wtype passwd mutter kwin-wayland kwin-style-breeze
    dbus-daemon at-spi2-core python3-pyatspi libgtk-3-dev orca
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]} (run this script as root to install them)" >&2
  exit 1
fi
