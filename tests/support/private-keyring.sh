#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A Secret Service of the tests' own, on a private session bus. Prints the bus address
# once the bus is ready, then serves until its standard input closes.
#   private-keyring.sh DIR [stalled]
# By default the service is gnome-keyring-daemon with a new, unlocked login keyring kept
# under DIR. "stalled": the bus starts the service on demand, and the service never
# answers, as a keyring that waits for its own password.
dir="$1"
if [ "${2:-}" = stalled ]; then
  mkdir -p "$dir/services"
  printf '#!/bin/sh\necho $$ >"%s/stalled.pid"\nexec sleep 600\n' "$dir" >"$dir/stalled.sh"
  printf '[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/sh %s/stalled.sh\n' "$dir" \
    >"$dir/services/org.freedesktop.secrets.service"
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$dir/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  exec dbus-run-session --config-file="$dir/bus.conf" -- sh -c '
    echo "$DBUS_SESSION_BUS_ADDRESS"
    cat >/dev/null
    [ -s "$1/stalled.pid" ] && kill "$(cat "$1/stalled.pid")"
    exit 0
  ' sh "$dir"
fi
exec dbus-run-session -- sh -c '
  export HOME="$1" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache"
  export XDG_RUNTIME_DIR="$1/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  printf zelvano-test | gnome-keyring-daemon --unlock --components=secrets --foreground >/dev/null 2>&1 &
  keyring=$!
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames 2>/dev/null |
      grep -q org.freedesktop.secrets && break
    sleep 0.05
  done
  echo "$DBUS_SESSION_BUS_ADDRESS"
  cat >/dev/null
  kill "$keyring"
' sh "$dir"
