#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zelvano-send as a whole process against curl posting the same body with the
# same header lines through the same proxy: a small gateway on 127.0.0.1 that
# answers "200 OK". Prints both medians and their ratio (zelvano-send / curl).
#   bench/send_vs_curl.sh [BUILD_DIR] [RUNS] [http|https]
# http (the default): a built-in operator's form, plain HTTP through the proxy.
# https: a user's gateway (a JSON body with a bearer token), HTTPS through the
# proxy's CONNECT to the test certificate's host, trusted with --cacert by both.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-300}"
mode="${3:-http}"
send="$(realpath -m "$build/src/app/zelvano-send")"
server="$(realpath -m "$build/bench/bench_reply_server")"
[ "$mode" = https ] && server="$(realpath -m "$build/bench/bench_tls_reply_server")"
for tool in curl "$send" "$server"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (build first; tools/install-deps.sh)" >&2; exit 2; }
done

# Nothing may bypass the proxy on loopback.
unset no_proxy NO_PROXY http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY

work="$(mktemp -d)"
if [ "$mode" = https ]; then
  "$server" 600 > "$work/port" &
else
    "$server" 0 $((4 * runs + 200)) 600 > "$work/port" &
fi
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port="$(cat "$work/port")"

# zelvano-send reads its install directory from the registry. Unless the caller points
# ZELVANO_REGISTRY_DIR at a hive, it finds none here and uses the compiled-in gateway
# hosts, as curl below does.
export ZELVANO_REGISTRY_DIR="${ZELVANO_REGISTRY_DIR:-$work/registry}"
message='Привет! Встречаемся в 7 у метро, не опаздывай.'
if [ "$mode" = https ]; then
  # The user's gateway, its secret from the environment (no keyring is asked).
  export XDG_CONFIG_HOME="$work/config" ZELVANO_SECRET_TOKEN=bench-token
  mkdir -p "$XDG_CONFIG_HOME/zelvano/gateways"
  cat > "$XDG_CONFIG_HOME/zelvano/gateways/bench.json" <<'GATEWAY'
{"id": 130, "name": "Bench", "url": "https://gateway.test/v1/send",
 "headers": [["Authorization", "Bearer {secret:token}"]],
 "json": {"to": "+{number}", "text": "{text}"}, "success": {"json": {"/status": "OK"}}}
GATEWAY
  printf '{"to":"+79210000000","text":"%s"}' "$message" > "$work/body"
  ca=tests/support/tls/test-ca.pem
  version="$(sed -n 's/^project(Zelvano VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  curl_cmd=(curl -s -o /dev/null --fail --http1.1 -x "127.0.0.1:$port" --cacert "$ca"
    -H "Authorization: Bearer bench-token" -A "Zelvano/$version" -H "Content-Type: application/json"
    -H "Accept:" -H "Connection: close" --data-binary "@$work/body" https://gateway.test/v1/send)
  send_cmd=("$send" --proxy "127.0.0.1:$port" --cacert "$ca" --gateway 130 --number 79210000000 "$message")
else
  host=www.spb.mts.ru  # zelvano-send's compiled-in MtsSpbHost; never contacted
  encoded='%CF%F0%E8%E2%E5%F2%21+%C2%F1%F2%F0%E5%F7%E0%E5%EC%F1%FF+%E2+7+%F3+%EC%E5%F2%F0%EE%2C+%ED%E5+%EE%EF%E0%E7%E4%FB%E2%E0%E9%2E'
  printf 'To=70001234567&Msg=%s&count=47&SMSHour=%s&SMSMinute=%s&SMSDay=%s&SMSMonth=%s&SMSYear=%s\r\n' \
    "$encoded" "$(date +%-H)" "$(date +%-M)" "$(date -d tomorrow +%-d)" "$(date -d tomorrow +%-m)" \
    "$(date -d tomorrow +%Y)" > "$work/body"

  curl_cmd=(curl -s -o /dev/null --fail --http1.0 -x "127.0.0.1:$port"
    -H "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, application/vnd.ms-excel, application/msword, */*"
    -H "Accept-Encoding: gzip, deflate" -H "Accept-Language: ru"
    -H "Referer: http://$host/sms/" -A "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)"
    -H "Content-Type: application/x-www-form-urlencoded"
    -H "Proxy-Connection: Keep-Alive" -H "Pragma: no-cache"
    --data-binary "@$work/body" "http://$host/sms/sent.html")
  send_cmd=("$send" --proxy "127.0.0.1:$port" --operator 1 --number 70001234567 "$message")
fi

# Both must succeed against the server before they are timed.
"${send_cmd[@]}" >/dev/null
"${curl_cmd[@]}"

# The two run by turns, so that whatever else the machine does weighs on both alike.
# Microseconds one command takes, from bash's own clock (no extra process).
time_one() {
  local t0=$EPOCHREALTIME t1
  "$@" >/dev/null
  t1=$EPOCHREALTIME
  echo $(( (${t1%.*} - ${t0%.*}) * 1000000 + 10#${t1#*.} - 10#${t0#*.} ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for _ in $(seq 20); do "${send_cmd[@]}" >/dev/null; "${curl_cmd[@]}"; done
: > "$work/send.us"
: > "$work/curl.us"
for i in $(seq "$runs"); do
  if (( i % 2 )); then
    time_one "${send_cmd[@]}" >> "$work/send.us"
    time_one "${curl_cmd[@]}" >> "$work/curl.us"
  else
    time_one "${curl_cmd[@]}" >> "$work/curl.us"
    time_one "${send_cmd[@]}" >> "$work/send.us"
  fi
done

send_median=$(median < "$work/send.us")
curl_median=$(median < "$work/curl.us")
awk -v s="$send_median" -v c="$curl_median" -v n="$runs" 'BEGIN {
  printf "runs of each:        %d\n", n
  printf "median zelvano-send: %.3f ms\n", s / 1000
  printf "median curl:         %.3f ms\n", c / 1000
  printf "ratio zelvano-send / curl: %.3f\n", s / c
}'
