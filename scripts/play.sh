#!/usr/bin/env bash
# Sets up, builds (Release, into build/) and starts the game; arguments go to offroad.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target offroad
exec build/app/offroad "$@"
