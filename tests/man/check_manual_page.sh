#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks one manual page: it renders without a single groff warning, and it names
# every option that the program's own help lists.
#   check_manual_page.sh PAGE [HELP_COMMAND...]
# Without a help command (the desktop program has none) only the rendering is checked.
set -uo pipefail
page=$1
shift

command -v groff >/dev/null || { echo "groff is missing (tools/install-deps.sh installs it)"; exit 1; }

# As man renders it on a UTF-8 terminal: preconv for the Russian text (-k).
warnings=$(groff -ww -z -man -k -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf '%s: groff warns:\n%s\n' "$page" "$warnings"
    exit 1
fi
[ $# -eq 0 ] && exit 0

help=$("$@") || { echo "$* failed"; exit 1; }
# The page's text on one line per paragraph, with groff's hyphen and minus signs
# back to "-".
text=$(groff -man -k -Tutf8 -P-cbou -rLL=2000n "$page" 2>/dev/null | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g')

# The options in the help: "-x", "--long-name", or reg.exe's "/x"; and the verbs of
# a program whose usage lines read "  program verb ...".
program=$(basename "$1")
options=$(
    {
        grep -oE -- '(^|[][ ,(|])--?[[:alpha:]?][[:alnum:]-]*' <<<"$help"
        grep -oE -- '(^|[][ ,(|])/[[:alpha:]?]{1,2}([] ,.|)]|$)' <<<"$help"
        sed -nE "s/^ *$program ([a-z]+) .*/\\1/p" <<<"$help"
    } | sed -E 's/^[][ ,(|]//; s/[] ,.|)]$//' | sort -u
)

missing=0
while IFS= read -r option; do
    [ -n "$option" ] || continue
    if ! OPTION=$option perl -e 'local $/; my $t = <STDIN>; exit($t =~ /(?<![\w\/-])\Q$ENV{OPTION}\E(?![\w-])/ ? 0 : 1)' <<<"$text"; then
        echo "$page does not mention $option, which \`$program ${*:2}\` lists"
        missing=1
    fi
done <<<"$options"
exit "$missing"
