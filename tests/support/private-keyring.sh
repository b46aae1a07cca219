#!/bin/sh
# A Secret Service of the tests' own: gnome-keyring-daemon with a new, unlocked login
# keyring kept under DIR, on a private session bus. Prints the bus address once the
# service answers, then serves until its standard input closes.
#   private-keyring.sh DIR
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
' sh "$1"
