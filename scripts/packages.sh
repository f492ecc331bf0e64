# Installs the Debian packages that are missing; sourced by run.sh and test.sh.
# Packages for building and running the program:
RUN_PACKAGES=(g++ cmake ninja-build pkg-config unixodbc unixodbc-dev libsqliteodbc libsqlite3-dev libsodium-dev
              libfreexl-dev libzip-dev  # Excel workbooks for the imports
              qt6-base-dev qt6-tools-dev libqt6opengl6-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation
              xdg-utils cups-client)  # mail hand-over (xdg-email), text jobs to print queues (lp)
# and for the tests:
TEST_PACKAGES=(libgtest-dev mariadb-server mariadb-client odbc-mariadb poppler-utils)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
