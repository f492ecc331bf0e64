#!/usr/bin/env bash
# Installs what is missing, builds the program and starts its window on the embedded database
# (Kerto.db in ~/.local/share/kerto/, created on first use). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}"
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERTO_TESTS=OFF -DKERTO_BENCH=OFF >/dev/null
cmake --build "$build"
exec "$build/bin/kerto" "$@"
