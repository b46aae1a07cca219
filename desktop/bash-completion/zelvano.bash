# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for zelvano-send, zelvano-reg and zelvano-book   -*- shell-script -*-
#
# Installed under each name, so that bash-completion finds it for every program.

# The word being completed as the program will receive it: without its opening
# quote, its backslash escapes resolved.
_zelvano_unquoted()
{
    local word=$1 escapable out= i
    case $word in
        \'*) printf '%s' "${word:1}" && return ;;
        \"*) word=${word:1} escapable='[\\"$`]' ;;
        *) escapable='?' ;;
    esac
    for ((i = 0; i < ${#word}; i++)); do
        [[ ${word:i:1} == \\ && ${word:i+1:1} == $escapable ]] && ((i++))
        out+=${word:i:1}
    done
    printf '%s' "$out"
}

# The program $2 beside the program $1 being completed, else the one on the PATH.
_zelvano_sibling()
{
    if [[ $1 == */* && -x ${1%/*}/$2 ]]; then
        printf '%s' "${1%/*}/$2"
    else
        printf '%s' "$2"
    fi
}

# zelvano-reg beside the program being completed, else the one on the PATH.
_zelvano_reg_program()
{
    _zelvano_sibling "$1" zelvano-reg
}

# The names of the keys right below KEY, one a line: the lines of the query that
# name a key one level deeper than KEY.
_zelvano_subkeys()
{
    local reg=$1 key=$2 line
    local depth=${key//[^\\]/}\\
    "$reg" query "$key" 2>/dev/null | while IFS= read -r line; do
        [[ $line == HKEY_* && ${line//[^\\]/} == "$depth" ]] && printf '%s\n' "${line##*\\}"
    done
}

# Puts into COMPREPLY the lines of $2 that begin with $1, letter case ignored; readline
# then quotes their blanks and shell characters as it does for file names.
_zelvano_reply_matching()
{
    local typed=${1,,} candidate
    COMPREPLY=()
    while IFS= read -r candidate; do
        [[ -n $candidate && ${candidate,,} == "$typed"* ]] && COMPREPLY+=("$candidate")
    done <<<"$2"
    compopt -o filenames
}

# The ids and names of the user's gateways that zelvano-send can send through, one a
# line, from its --list-gateways: "ID  NAME — STATE", where a broken file's state
# begins with "ошибка:". The keyring stays out of reach, so that a Tab never waits
# for it or makes it ask to be unlocked; a missing key still lists the gateway.
_zelvano_gateways()
{
    local line pattern='^([0-9]+)  (.+) — '
    DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null "$1" --list-gateways 2>/dev/null |
        while IFS= read -r line; do
            [[ $line =~ $pattern && $line != *" — ошибка: "* ]] &&
                printf '%s\n%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        done
}

# The kinds and captions of the address book's groups, one a line, from the values of
# the Groups key as zelvano-reg lists them: "    KIND    REG_SZ    CAPTION".
_zelvano_groups()
{
    local line pattern='^    ([0-9]+)    REG_(EXPAND_)?SZ    (.+)$'
    "$1" query 'HKCU\SOFTWARE\Zelvano\Groups' 2>/dev/null | while IFS= read -r line; do
        [[ $line =~ $pattern ]] && printf '%s\n%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[3]}"
    done
}

_zelvano_send()
{
    local cur prev words cword split
    _init_completion -s || return

    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && return # the rest is the message
    done

    # The options and the operator codes come from the program's own --help, so
    # that they are always those of this version; the gateways from its list, the
    # names and the groups from the registry.
    case $prev in
        --operator)
            COMPREPLY=($(compgen -W "$("$1" --help 2>/dev/null |
                sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p')" -- "$cur"))
            return
            ;;
        --to)
            _zelvano_reply_matching "$(_zelvano_unquoted "$cur")" \
                "$(_zelvano_subkeys "$(_zelvano_reg_program "$1")" 'HKCU\SOFTWARE\Zelvano\AddressBook')"
            return
            ;;
        --gateway)
            _zelvano_reply_matching "$(_zelvano_unquoted "$cur")" "$(_zelvano_gateways "$1")"
            return
            ;;
        --group)
            _zelvano_reply_matching "$(_zelvano_unquoted "$cur")" "$(_zelvano_groups "$(_zelvano_reg_program "$1")")"
            return
            ;;
        --cacert | --recipients)
            _filedir
            return
            ;;
        --number | --proxy | --connect-timeout | --read-timeout)
            return
            ;;
    esac
    $split && return

    [[ $cur == -* ]] &&
        COMPREPLY=($(compgen -W "$("$1" --help 2>/dev/null |
            grep -oE -- '(^|[[(| ])--[a-z][a-z-]*' | tr -d '[(| ' | sort -u)" -- "$cur"))
} &&
    complete -F _zelvano_send zelvano-send

_zelvano_reg()
{
    local cur prev words cword
    _init_completion || return

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'query add delete export import /?' -- "$cur"))
        return
    fi

    local verb=${words[1],,}
    case ${prev,,} in
        [/-]t)
            COMPREPLY=($(compgen -W 'REG_SZ REG_EXPAND_SZ REG_DWORD' -- "${cur^^}"))
            return
            ;;
        [/-]v | [/-]d)
            return
            ;;
    esac

    # Which argument this is, not counting the switches and their values.
    local i argument=0
    for ((i = 2; i < cword; i++)); do
        case ${words[i],,} in
            [/-]v | [/-]t | [/-]d) ((i++)) ;;
            [/-]*) ;;
            *) ((argument++)) ;;
        esac
    done

    # A file name may begin with "/" as the switches do: both are offered there.
    local file=false
    [[ $verb == import && $argument -eq 0 || $verb == export && $argument -eq 1 ]] && file=true
    $file && _filedir
    if [[ $cur == [/-]* ]]; then
        local switches=
        case $verb in
            query) switches='/v /ve /s' ;;
            add) switches='/v /ve /t /d /f' ;;
            delete) switches='/v /ve /f' ;;
            export) switches='/y' ;;
        esac
        [[ $cur == -* ]] && switches=${switches//\//-}
        COMPREPLY+=($(compgen -W "$switches" -- "${cur,,}"))
        return
    fi
    if $file || ((argument > 0)); then
        return
    fi

    # A key: a root, then one name after another, each completed from the registry.
    local typed parent candidates
    typed=$(_zelvano_unquoted "$cur")
    if [[ $typed == *\\* ]]; then
        parent=${typed%\\*}
        candidates=$(_zelvano_subkeys "$(_zelvano_reg_program "$1")" "$parent" |
            while IFS= read -r name; do printf '%s\\\n' "$parent\\$name"; done)
    else
        candidates=$(printf '%s\\\n' HKCU HKLM HKEY_CURRENT_USER HKEY_LOCAL_MACHINE)
    fi
    _zelvano_reply_matching "$typed" "$candidates"
    compopt -o nospace
} &&
    complete -F _zelvano_reg zelvano-reg

_zelvano_book()
{
    local cur prev words cword split
    _init_completion -s || return

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'list import export group --help --version' -- "$cur"))
        return
    fi
    local verb=${words[1]} first=2
    if [[ $verb == group ]]; then
        if ((cword == 2)); then
            COMPREPLY=($(compgen -W 'list members add remove' -- "$cur"))
            return
        fi
        verb="group ${words[2]}" first=3
    fi

    # The operator codes from zelvano-send's --help and the user's gateways from its
    # list, as for zelvano-send --operator and --gateway.
    case $prev in
        --gateway)
            local send
            send=$(_zelvano_sibling "$1" zelvano-send)
            _zelvano_reply_matching "$(_zelvano_unquoted "$cur")" \
                "$("$send" --help 2>/dev/null | sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p'; _zelvano_gateways "$send")"
            return
            ;;
        --on-conflict)
            COMPREPLY=($(compgen -W 'skip replace rename' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'vcf csv' -- "$cur"))
            return
            ;;
        --city)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        local options=
        case $verb in
            list) options='--json' ;;
            import) options='--gateway --city --on-conflict --dry-run' ;;
            export) options='--format' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # Which argument this is, not counting the options and their values.
    local i argument=0
    for ((i = first; i < cword; i++)); do
        case ${words[i]} in
            --gateway | --city | --on-conflict | --format) ((i++)) ;;
            -?*) ;;
            *) ((argument++)) ;;
        esac
    done
    local reg
    reg=$(_zelvano_reg_program "$1")
    case $verb in
        import)
            ((argument == 0)) && _filedir '@(vcf|vcard|csv|VCF|VCARD|CSV)'
            ;;
        export)
            ((argument == 0)) && _filedir
            ;;
        "group members" | "group add" | "group remove")
            if ((argument == 0)); then
                _zelvano_reply_matching "$(_zelvano_unquoted "$cur")" "$(_zelvano_groups "$reg")"
            elif [[ $verb != "group members" ]]; then
                _zelvano_reply_matching "$(_zelvano_unquoted "$cur")" \
                    "$(_zelvano_subkeys "$reg" 'HKCU\SOFTWARE\Zelvano\AddressBook')"
            fi
            ;;
    esac
} &&
    complete -F _zelvano_book zelvano-book

# ex: filetype=sh
