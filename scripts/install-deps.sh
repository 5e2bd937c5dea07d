#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test (apt-get; sudo when not root),
# and any further packages named as arguments (the packaging check's tools).
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libsqlite3-dev nlohmann-json3-dev libunibreak-dev libfontconfig-dev libgtest-dev fonts-noto-cjk zlib1g-dev
          xvfb xdotool x11-apps x11-utils openbox sqlite3)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
