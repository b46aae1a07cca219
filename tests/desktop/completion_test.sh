#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Completes command lines with the bash completion of zelvano-send, zelvano-reg and
# zelvano-book, as
# bash-completion loads it, against a registry with a few address book entries and a
# gateways folder with a ready gateway, one that lacks its key and a broken file, and
# two groups.
#   completion_test.sh COMPLETION_FILE PROGRAM_DIR
set -uo pipefail
# Names match without regard to letter case, Cyrillic too, which needs a UTF-8 locale.
export LC_ALL=C.UTF-8
completion_file=$1
export PATH="$(cd "$2" && pwd):$PATH"

bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "$bash_completion is missing (tools/install-deps.sh installs it)"; exit 1; }
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion_file"
# Only readline can take display options; outside a completion the builtin refuses.
compopt() { :; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZELVANO_REGISTRY_DIR="$work/registry"
book='HKCU\SOFTWARE\Zelvano\AddressBook'
zelvano-reg add 'HKCU\SOFTWARE\Zelvano' /v LogFile /t REG_DWORD /d 1 /f >/dev/null
for name in 'Анна Смирнова' 'Борис' 'Tom & Jerry'; do
    zelvano-reg add "$book\\$name" /v Phone /d 79111234567 /f >/dev/null
done
for group in '101 Друзья и семья' '102 Работа'; do
    zelvano-reg add 'HKCU\SOFTWARE\Zelvano\Groups' /v "${group%% *}" /d "${group#* }" /f >/dev/null
done
export XDG_CONFIG_HOME="$work/config"
gateways="$XDG_CONFIG_HOME/zelvano/gateways"
mkdir -p "$gateways"
printf '%s' '{"id": 130, "name": "Мой шлюз", "url": "http://127.0.0.1:9/?to={number}&m={text}"}' >"$gateways/mine.json"
printf '%s' '{"id": 131, "name": "Keyed", "url": "http://127.0.0.1:9/?to={number}&m={text}&k={secret:token}"}' \
    >"$gateways/keyed.json"
printf '%s' '{"id": 132, "name": 5}' >"$gateways/broken.json"
cd "$work" && touch book.reg people.csv people.txt

failures=0

# check 'EXPECTED' LINE WORD...: completes LINE, which bash splits into WORDS, and
# compares the candidates, one a line in the order given, with EXPECTED.
check() {
    local expected=$1 line=$2
    shift 2
    local COMP_LINE=$line COMP_POINT=${#line} COMP_WORDS=("$@") COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local actual
    actual=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    expected=$(printf '%s' "$expected" | sort)
    if [ "$actual" != "$expected" ]; then
        printf 'FAIL: %s\n  expected: %s\n  got:      %s\n' "$line" "${expected//$'\n'/ | }" "${actual//$'\n'/ | }"
        failures=$((failures + 1))
    fi
}

# zelvano-send: options and operator codes from its --help, names from the registry,
# whichever way the name is quoted; the gateways that load, by id and by name.
check '--connect-timeout' 'zelvano-send --con' zelvano-send --con
check '--dry-run' 'zelvano-send --dr' zelvano-send --dr
check '--list-gateways' 'zelvano-send --li' zelvano-send --li
check $'1\n10\n11\n12\n13\n14' 'zelvano-send --operator 1' zelvano-send --operator 1
check 'Анна Смирнова' 'zelvano-send --to Ан' zelvano-send --to Ан
check 'Анна Смирнова' "zelvano-send --to 'анна С" zelvano-send --to "'анна С"
check 'Анна Смирнова' 'zelvano-send --to Анна\ С' zelvano-send --to 'Анна\ С'
check 'Tom & Jerry' 'zelvano-send --to "Tom & J' zelvano-send --to '"Tom & J'
check 'Борис' 'zelvano-send --to=Б' zelvano-send --to = Б
check '' 'zelvano-send --number 7' zelvano-send --number 7
check $'130\n131\nKeyed\nМой шлюз' 'zelvano-send --gateway ' zelvano-send --gateway ''
check 'Мой шлюз' 'zelvano-send --gateway мо' zelvano-send --gateway мо
check 'Keyed' 'zelvano-send --gateway=k' zelvano-send --gateway = k
check 'book.reg' 'zelvano-send --cacert b' zelvano-send --cacert b
check '' 'zelvano-send --developers -- --' zelvano-send --developers -- --
check $'--read-timeout\n--recipients\n--resume' 'zelvano-send --re' zelvano-send --re
check '--json' 'zelvano-send --js' zelvano-send --js
check $'101\n102\nДрузья и семья\nРабота' 'zelvano-send --group ' zelvano-send --group ''
check 'Друзья и семья' 'zelvano-send --group др' zelvano-send --group др
check 'Работа' 'zelvano-send --group=р' zelvano-send --group = р
check 'book.reg' 'zelvano-send --recipients b' zelvano-send --recipients b

# zelvano-reg: verbs, root keys, subkeys one level at a time, switches by verb.
check 'export' 'zelvano-reg ex' zelvano-reg ex
check $'HKCU\\\nHKEY_CURRENT_USER\\\nHKLM\\\nHKEY_LOCAL_MACHINE\\' 'zelvano-reg query hk' zelvano-reg query hk
check $'HKCU\\SOFTWARE\\Zelvano\\AddressBook\\\nHKCU\\SOFTWARE\\Zelvano\\Groups\\' "zelvano-reg query 'HKCU\\SOFTWARE\\Zelvano\\" \
    zelvano-reg query "'HKCU\\SOFTWARE\\Zelvano\\"
check 'HKCU\SOFTWARE\Zelvano\AddressBook\Борис\' 'zelvano-reg query HKCU\\SOFTWARE\\Zelvano\\AddressBook\\Б' \
    zelvano-reg query 'HKCU\\SOFTWARE\\Zelvano\\AddressBook\\Б'
check $'/v\n/ve\n/t\n/d\n/f' "zelvano-reg add KEY /" zelvano-reg add KEY /
check $'-v\n-ve\n-f' "zelvano-reg delete KEY -" zelvano-reg delete KEY -
check 'REG_DWORD' "zelvano-reg add KEY /t reg_d" zelvano-reg add KEY /t reg_d
check '' "zelvano-reg query KEY /v " zelvano-reg query KEY /v ''
check 'book.reg' "zelvano-reg export KEY b" zelvano-reg export KEY b
check 'book.reg' "zelvano-reg import b" zelvano-reg import b
check "$work/book.reg" "zelvano-reg import $work/b" zelvano-reg import "$work/b"

# zelvano-book: commands, each command's options, the values of --on-conflict and
# --format, gateways as for zelvano-send, contact files, groups, then entries.
check 'group' 'zelvano-book gr' zelvano-book gr
check 'members' 'zelvano-book group m' zelvano-book group m
check '--json' 'zelvano-book list --' zelvano-book list --
check '--dry-run' 'zelvano-book import people.csv --d' zelvano-book import people.csv --d
check '' 'zelvano-book export --j' zelvano-book export --j
check $'rename\nreplace' 'zelvano-book import people.csv --on-conflict re' zelvano-book import people.csv --on-conflict re
check 'csv' 'zelvano-book export out --format c' zelvano-book export out --format c
check $'1\n10\n11\n12\n13\n14\n130\n131' 'zelvano-book import people.csv --gateway 1' \
    zelvano-book import people.csv --gateway 1
check 'Мой шлюз' 'zelvano-book import people.csv --gateway=мо' zelvano-book import people.csv --gateway = мо
check 'people.csv' 'zelvano-book import p' zelvano-book import p
check '' 'zelvano-book import people.csv p' zelvano-book import people.csv p
check $'people.csv\npeople.txt' 'zelvano-book export p' zelvano-book export p
check 'Друзья и семья' 'zelvano-book group add др' zelvano-book group add др
check 'Борис' 'zelvano-book group add 101 Б' zelvano-book group add 101 Б
check $'Tom & Jerry\nАнна Смирнова\nБорис' 'zelvano-book group remove Работа Анна\ Смирнова ' zelvano-book group remove Работа 'Анна\ Смирнова' ''
check '' 'zelvano-book group members 101 ' zelvano-book group members 101 ''

[ "$failures" -eq 0 ] || exit 1
echo "all completions as expected"
