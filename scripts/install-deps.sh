#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with; only what is missing.
set -euo pipefail
packages=(
    cmake g++ ninja-build pkg-config
    libbullet-dev libsqlite3-dev libcurl4-openssl-dev libenet-dev nlohmann-json3-dev
    libhiredis-dev redis-server
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    clang-format python3
    libsdl2-dev libsdl2-ttf-dev libepoxy-dev libstb-dev fonts-dejavu-core
    xvfb xauth libgl1-mesa-dri
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
