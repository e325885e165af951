#!/usr/bin/env bash
# Installs the Debian packages Billora builds, runs and tests with, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev sqlite3
  qt6-base-dev libqt6printsupport6 qt6-qpa-plugins
  libjpeg-dev
  fonts-liberation fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  cups printer-driver-cups-pdf poppler-utils
  qpdf
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
