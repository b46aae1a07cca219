#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program under Xvfb with temporary registry hives and a temporary
# install directory, selects a node of the navigation tree with the keyboard, and
# takes a screenshot of the window (import -window root, cropped to the window).
#
#   tools/screenshot.sh [node] [out.png]
#
# node: start (nothing selected, the default), about, new, book, sent, options,
# options-signature and options-connect (the options page on its second or third tab),
# options-signature-add (the second tab with a phrase being added),
# the about page's tabs about-program, about-licence, about-registration, about-help,
# book-editor (the address book with its editor open for adding), recipients (the
# recipient menu open), send (a recipient and a message: the send button enabled), help (F1: the help window's contents, which is then the window
# taken), or any xdotool key names pressed in the tree (e.g. "Down Down"). The install
# directory holds a short sent log; for "sent" the pointer then rests on its second
# row, which selects it. The address book cases start with a few sample entries.
# options-gateways shows the options' "Шлюзы" tab and book-gateway the editor with an
# entry of a user's gateway loaded; both start with a ready and a broken gateway file
# in the temporary gateways folder. The picture goes to
# shots/<node>.png unless a file is given. The window's title is printed, so that the
# caption can be checked as the window manager sees it. Needs the build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

node="${1:-start}"
out="${2:-shots/${node// /-}.png}"
build="${ZELVANO_BUILD_DIR:-build}"
for tool in Xvfb xdotool import xprop; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done
[ -x "$build/src/app/zelvano" ] || { echo "screenshot: build the program first (cmake --build $build)" >&2; exit 1; }

# The tree has the focus at start, its first node current but not selected.
clicks=()  # window-relative points clicked after the keys
typed=""   # text typed after the clicks
seed=""
gateways=""
case "$node" in
  start) keys="" ;;
  about) keys="Down Up" ;;
  # Tab goes from the tree to the about page's tab bar, the arrows pick a tab, and
  # shift+Tab takes the focus back to the tree.
  about-program) keys="Down Up" ;;
  about-licence) keys="Down Up Tab Right shift+Tab" ;;
  about-registration) keys="Down Up Tab Right Right shift+Tab" ;;
  about-help) keys="Down Up Tab Right Right Right shift+Tab" ;;
  new) keys="Down" ;;
  book) keys="Down Down"; seed=1 ;;
  book-editor) keys="Down Down"; clicks=("187 16"); seed=1 ;;       # sbAddNumber
  recipients) keys="Down"; clicks=("258 37"); seed=1 ;;           # RxSpeedButton1
  # The developers picked from the recipient menu and a message typed: the send
  # button enabled.
  send) keys="Down"; clicks=("258 37" "230 60" "330 180"); typed="Привет!" ;;
  sent) keys="Down Down Down" ;;
  options) keys="Down Down Down Down" ;;
  # Tab takes the focus from the tree to the options page's tab bar.
  options-signature) keys="Down Down Down Down Tab ctrl+Tab" ;;
  options-connect) keys="Down Down Down Down Tab ctrl+Tab ctrl+Tab" ;;
  options-gateways) keys="Down Down Down Down Tab ctrl+Tab ctrl+Tab ctrl+Tab"; gateways=1 ;;
  # The entry of the gateway selected in the list and opened with the edit button.
  book-gateway) keys="Down Down"; clicks=("216 71" "232 16"); seed=1; gateways=1 ;;
  # A second Tab reaches the Add button; Space presses it and the field takes the keys.
  options-signature-add) keys="Down Down Down Down Tab ctrl+Tab Tab space shift+b y e comma" ;;
  help) keys="F1" ;;
  *) keys="$node" ;;
esac

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

export ZELVANO_REGISTRY_DIR="$tmp/hkcu" ZELVANO_MACHINE_REGISTRY_DIR="$tmp/hklm" XDG_CONFIG_HOME="$tmp/config"
if [ -n "$gateways" ]; then
  mkdir -p "$tmp/config/zelvano/gateways"
  cat >"$tmp/config/zelvano/gateways/my-gateway.json" <<'JSON'
{"id": 101, "name": "Мой шлюз", "url": "https://sms.example.net/send?to={number}&text={text}", "segments": "gsm"}
JSON
  printf '{"id": 102,\n "name": "Сломанный",\n "url": "ftp://example.net/"}\n' >"$tmp/config/zelvano/gateways/broken.json"
fi
"$build/src/app/zelvano-setup" "$tmp/install" >/dev/null
printf '%s\r\n' '14.11.2002 12:36:59%Мама (70000000000)%Буду в семь' \
  '15.11.2002 09:05:12%Коля (79161234567)%Встречаемся у метро в шесть, не опаздывай: билеты у меня, 50% скидка на второй' \
  '16.11.2002%Работа (79031112233)%Задерживаюсь' | iconv -f UTF-8 -t CP1251 >"$tmp/install/Data/Sent.log"
if [ -n "$seed" ]; then
  while IFS='|' read -r name phone code; do
    key="HKCU\\SOFTWARE\\Zelvano\\AddressBook\\$name"
    "$build/src/app/zelvano-reg" add "$key" /v Phone /t REG_SZ /d "$phone" /f >/dev/null
    "$build/src/app/zelvano-reg" add "$key" /v Operator /t REG_DWORD /d "$code" /f >/dev/null
  done <<'ENTRIES'
Анна Смирнова|79111234567|1
Борис|79161234567|7
Tom & Jerry|0501234567|10
ольга|79031234567|8
Юрий Петрович|0671234567|12
ENTRIES
  if [ -n "$gateways" ]; then
    key='HKCU\SOFTWARE\Zelvano\AddressBook\Алиса'
    "$build/src/app/zelvano-reg" add "$key" /v Phone /t REG_SZ /d 4915112345678 /f >/dev/null
    "$build/src/app/zelvano-reg" add "$key" /v Operator /t REG_DWORD /d 101 /f >/dev/null
  fi
fi

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"

QT_QPA_PLATFORM=xcb "$build/src/app/zelvano" &
pids+=($!)
window="$(timeout 20 xdotool search --sync --onlyvisible --name 'Zelvano' | head -1)"
xdotool windowfocus --sync "$window"
for key in $keys; do xdotool key "$key"; sleep 0.2; done
if [ "$node" = sent ]; then
  xdotool mousemove --window "$window" 230 46
  sleep 1
fi
for point in "${clicks[@]}"; do
  read -r x y <<<"$point"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
done
if [ -n "$typed" ]; then xdotool type --delay 50 "$typed"; sleep 0.3; fi
sleep 0.5
if [ "$node" = help ]; then
  window="$(timeout 10 xdotool search --sync --onlyvisible --name 'Справка' | head -1)"
fi

mkdir -p "$(dirname "$out")"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "title: $(xprop -id "$window" _NET_WM_NAME | sed 's/^[^=]*= //')"
echo "saved: $out"
