#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and the sanitizers, starts a
# private MariaDB server and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKERTO_WERROR=ON -DKERTO_SANITIZE=ON >/dev/null
cmake --build "$build"

dbdir=$(mktemp -d /tmp/kerto-mariadb.XXXXXX)
chmod 755 "$dbdir"
cleanup() { scripts/test-mariadb.sh stop "$dbdir"; rm -rf "$dbdir"; }
trap cleanup EXIT
eval "$(scripts/test-mariadb.sh start "$dbdir")"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1
export XDG_DATA_HOME="$dbdir/xdg"
# The tests share one MariaDB database, so they run one after another.
ctest --test-dir "$build" --output-on-failure
