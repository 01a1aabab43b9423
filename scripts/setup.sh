#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing zido needs.
set -euo pipefail
packages=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev libgl1-mesa-dev
  libqt6opengl6-dev  # CMake finds Qt Charts only with the Qt OpenGL development files
  qt6-translations-l10n  # Qt's own texts (file dialogs, buttons, context menus) in German
  libsqlite3-dev libcurl4-openssl-dev libssl-dev libqpdf-dev libzip-dev libqrencode-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils xvfb xauth
  python3  # the generators of the database schema and of the wage-tax routines
  libcpp-httplib-dev zbar-tools  # the local time-recording service of the tests; reading QR codes back
  qpdf poppler-utils fonts-dejavu-core  # PDF checks in the tests; the reports' default font
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
