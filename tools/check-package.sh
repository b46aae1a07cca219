#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a finished build, installs it with apt-get, runs the
# installed commands, removes it and checks that every file it put on the system is
# gone; then installs and removes (purges) it once more. Needs root (or sudo) and a
# machine where zelvano is not installed.
#   tools/check-package.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y)

fail() {
    echo "check-package: $*" >&2
    exit 1
}
installed() { dpkg-query -W -f='${Status}' zelvano 2>/dev/null | grep -q "install ok installed"; }

installed && fail "zelvano is installed on this machine already; remove it first"

rm -f "$build"/zelvano_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/zelvano_*_amd64.deb)
[ -f "${debs[0]}" ] || fail "cpack made no zelvano_<version>_amd64.deb in $build"
deb="$(realpath "${debs[0]}")"

work="$(mktemp -d)"
cleanup() {
    if installed; then "${apt[@]}" purge zelvano >/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The installed commands, with a registry and install directory of their own.
run_installed_commands() {
    rm -rf "$work/registry" "$work/install"
    export ZELVANO_REGISTRY_DIR="$work/registry"
    /usr/bin/zelvano-send --help >/dev/null || fail "the installed zelvano-send --help failed"
    /usr/bin/zelvano-reg /? >/dev/null || fail "the installed zelvano-reg /? failed"
    /usr/bin/zelvano-book --help >/dev/null || fail "the installed zelvano-book --help failed"
    /usr/bin/zelvano-book list >/dev/null || fail "the installed zelvano-book list failed"
    # The numbers are read by the telephone-number module, loaded from the installed folder.
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Test\r\nTEL:8 916 123-45-67\r\nEND:VCARD\r\n' >"$work/one.vcf"
    /usr/bin/zelvano-book import "$work/one.vcf" --gateway 2 >/dev/null ||
        fail "the installed zelvano-book import of a vCard failed"
    /usr/bin/zelvano-book list | grep -q 79161234567 || fail "the installed zelvano-book import wrote no number"
    /usr/bin/zelvano-setup "$work/install" >/dev/null || fail "the installed zelvano-setup failed"
    [ -f "$work/install/Zelvano.hlp" ] || fail "zelvano-setup put no help file into the install directory"
    desktop-file-validate /usr/share/applications/zelvano.desktop || fail "the installed menu entry does not validate"
    if command -v man >/dev/null; then
        [ "$(man -w zelvano-send)" = /usr/share/man/man1/zelvano-send.1.gz ] || fail "man does not find zelvano-send(1)"
        [ "$(man -L ru -w zelvano-send)" = /usr/share/man/ru/man1/zelvano-send.1.gz ] ||
            fail "man does not find the Russian zelvano-send(1)"
    fi
}

# Every path of the package's file list (taken before the removal) is gone, but for
# folders that another package owns or that hold other files.
check_nothing_left() {
    local path leftovers=0
    while IFS= read -r path; do
        if [ -d "$path" ] && [ ! -L "$path" ]; then
            if ! dpkg -S "$path" >/dev/null 2>&1 && [ -z "$(ls -A "$path")" ]; then
                echo "left behind: the empty folder $path" >&2
                leftovers=1
            fi
        elif [ -e "$path" ] || [ -L "$path" ]; then
            echo "left behind: $path" >&2
            leftovers=1
        fi
    done <"$work/files"
    [ "$leftovers" -eq 0 ] || fail "apt-get $1 zelvano left files behind"
}

# install_use_remove remove|purge
install_use_remove() {
    "${apt[@]}" install "$deb"
    dpkg -L zelvano >"$work/files"
    for path in /usr/lib/zelvano/libzelvano-phonenumbers.so \
        /usr/bin/zelvano /usr/bin/zelvano-send /usr/bin/zelvano-reg /usr/bin/zelvano-book /usr/bin/zelvano-setup \
        /usr/share/zelvano/Zelvano.hlp /usr/share/icons/hicolor/32x32/apps/zelvano.xpm \
        /usr/share/icons/hicolor/scalable/apps/zelvano.svg \
        /usr/share/applications/zelvano.desktop /usr/share/metainfo/ru.zelvano.Zelvano.metainfo.xml \
        /usr/share/man/man1/zelvano-send.1.gz /usr/share/man/ru/man1/zelvano-send.1.gz \
        /usr/share/man/man1/zelvano-book.1.gz /usr/share/man/ru/man1/zelvano-book.1.gz \
        /usr/share/bash-completion/completions/zelvano-send /usr/share/bash-completion/completions/zelvano-reg \
        /usr/share/bash-completion/completions/zelvano-book; do
        [ -e "$path" ] || fail "the package did not install $path"
    done
    run_installed_commands

    "${apt[@]}" "$1" zelvano
    installed && fail "zelvano is still installed after apt-get $1"
    check_nothing_left "$1"
}

# Twice: what the first removal leaves must not stand in the way of the next install.
install_use_remove remove
install_use_remove purge
echo "check-package: $(basename "$deb") installs, runs and removes cleanly"
