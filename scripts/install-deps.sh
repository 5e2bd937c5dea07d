#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs (apt-get; sudo when not root): to build and play it
# with --play, and otherwise also to test it; and any further packages named as arguments (the
# packaging check's tools). Without root and without sudo it prints the command that installs them.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          libsqlite3-dev nlohmann-json3-dev libunibreak-dev libfontconfig-dev fonts-noto-cjk zlib1g-dev)
if [ "${1:-}" = --play ]; then
    shift
else
    packages+=(libgtest-dev xvfb xdotool x11-apps x11-utils openbox sqlite3)
fi
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "hoshifuru: these Debian packages are missing, and installing them needs root (there is no sudo):" >&2
        echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
        echo "Run that as root (su -c '...'), or ask whoever looks after this machine to, then try again." >&2
        exit 1
    fi
    sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
