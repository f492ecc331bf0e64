#!/usr/bin/env bash
# A private MariaDB server for the tests: its own data directory, socket and port on
# 127.0.0.1, a test database and account, and an odbc.ini that names it as a data source.
#   scripts/test-mariadb.sh start DIR   -> prints the lines to source (ODBCINI, KERTO_TEST_MYSQL)
#   scripts/test-mariadb.sh stop DIR
# The account's password is made fresh for every start and kept only in DIR (mode 600).
set -euo pipefail
cmd=${1:?start or stop}
dir=$(realpath -m "${2:?directory}")
port=${KERTO_TEST_MYSQL_PORT:-3391}

stop() {
    if [ -f "$dir/mariadb.pid" ]; then
        pid=$(cat "$dir/mariadb.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$dir/mariadb.pid"
    fi
}

if [ "$cmd" = stop ]; then stop; exit 0; fi

stop
rm -rf "$dir/data"
mkdir -p "$dir/data"
runas=()
if [ "$(id -u)" = 0 ]; then chown -R mysql:mysql "$dir"; runas=(--user=mysql); fi
mariadb-install-db --no-defaults --datadir="$dir/data" "${runas[@]}" --auth-root-authentication-method=socket \
    --skip-test-db >"$dir/install.log" 2>&1
mariadbd --no-defaults --datadir="$dir/data" "${runas[@]}" --socket="$dir/mariadb.sock" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/mariadb.pid" \
    --innodb-buffer-pool-size=512M --innodb-flush-log-at-trx-commit=1 --skip-log-bin \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    >"$dir/server.log" 2>&1 &
for _ in $(seq 1 150); do
    [ -S "$dir/mariadb.sock" ] && mariadb --no-defaults -S "$dir/mariadb.sock" -uroot -e 'select 1' >/dev/null 2>&1 && break
    sleep 0.2
done
password=$(head -c 18 /dev/urandom | base64 | tr -d "+/=")
mariadb --no-defaults -S "$dir/mariadb.sock" -uroot <<SQL
CREATE DATABASE IF NOT EXISTS kerto_test CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS 'kerto'@'127.0.0.1' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS 'kerto'@'localhost' IDENTIFIED BY '$password';
GRANT ALL ON *.* TO 'kerto'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL ON *.* TO 'kerto'@'localhost' WITH GRANT OPTION;
SQL
umask 077
cat >"$dir/odbc.ini" <<INI
[kerto_test]
Driver=MariaDB Unicode
SERVER=127.0.0.1
PORT=$port
DATABASE=kerto_test
USER=kerto
PASSWORD=$password
CHARSET=utf8mb4
INI
echo "export ODBCINI=$dir/odbc.ini"
echo "export KERTO_TEST_MYSQL=kerto_test"
