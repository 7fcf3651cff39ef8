#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build in build/ and one with the address and
# undefined-behaviour sanitizers in build-asan/. Both must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
run() {
    local dir="$1"
    shift
    echo "== $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOFFROAD_TESTS=ON -DOFFROAD_BENCH=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure
}
run build -DOFFROAD_SANITIZE=OFF
# Without precompiled headers here, so a file that does not include what it uses fails.
run build-asan -DOFFROAD_SANITIZE=ON -DOFFROAD_PCH=OFF
