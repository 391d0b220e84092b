#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Sourced by play.sh and test.sh.
set -euo pipefail

MURKWELL_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  libcairo2-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comfortaa fonts-dejavu-core
)
if [ "${MURKWELL_WITH_XVFB:-0}" = 1 ]; then
  MURKWELL_PACKAGES+=(xvfb xauth)
fi

murkwell_missing_packages() {
  local missing=()
  for p in "${MURKWELL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

murkwell_setup() {
  local missing
  missing=$(murkwell_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq || true
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
}
