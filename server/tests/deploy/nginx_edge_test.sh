#!/usr/bin/env bash
# server/deploy/nginx.conf as shipped passes `nginx -t` (with a throwaway self-signed
# certificate and the log, pid and temporary paths moved into a fresh folder), and then
# serves: nginx on loopback in front of a real orbitleap-server, players on HTTP/2 over TLS,
# the server's rate limit counting the player's address the edge forwards.
# Usage: nginx_edge_test.sh SERVER_BINARY CONF
set -euo pipefail
server_bin=$1
conf=$2
command -v nginx >/dev/null || { echo "nginx is not installed (scripts/install-deps)"; exit 77; }
command -v openssl >/dev/null || { echo "openssl is not installed"; exit 77; }

work=$(mktemp -d)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- nginx"; cat "$work"/nginx.err "$work"/error.log 2>/dev/null | tail -20; echo "--- server"; tail -20 "$work/server.err"; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
  -keyout "$work/privkey.pem" -out "$work/fullchain.pem" 2>/dev/null
mkdir -p "$work/temp"

# Only the paths a test cannot use move; everything else is the shipped file.
moved() {
  sed -e "s|/etc/ssl/orbitleap/|$work/|" -e "s|/var/log/nginx/|$work/|" -e "s|/run/nginx.pid|$work/nginx.pid|" \
      -e "s|^user .*;|user $(id -un);|" \
      -e "s|^http {|http {\n  client_body_temp_path $work/temp/body;\n  proxy_temp_path $work/temp/proxy;\n  fastcgi_temp_path $work/temp/fastcgi;\n  uwsgi_temp_path $work/temp/uwsgi;\n  scgi_temp_path $work/temp/scgi;|" \
      "$conf"
}
moved >"$work/checked.conf"
nginx -t -q -c "$work/checked.conf" -p "$work" -e stderr || fail "nginx -t refused the shipped configuration"

# The live one: loopback ports, one worker, the upstream at our server, reached from 127.0.0.2.
"$server_bin" --listen 127.0.0.1:0 --data "$work/data" --replay-workers 0 --rate-limit 2/s \
  --trust-proxy 127.0.0.2 >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do grep -q '^listening on ' "$work/server.out" 2>/dev/null && break; sleep 0.05; done
server_port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
[ -n "$server_port" ] || fail "the server did not start"

for attempt in 1 2 3 4 5; do
  tls_port=$((20000 + RANDOM % 20000))
  plain_port=$((tls_port + 1))
  moved | sed -e "s|listen 443 ssl http2;|listen 127.0.0.1:$tls_port ssl http2;|" -e "s|listen 80;|listen 127.0.0.1:$plain_port;|" \
      -e '/listen \[::\]/d' -e 's|worker_processes auto;|worker_processes 1;|' \
      -e "s|server 127.0.0.1:8042 |server 127.0.0.1:$server_port |" \
      -e "s|proxy_http_version 1.1;|proxy_http_version 1.1;\n  proxy_bind 127.0.0.2;|" >"$work/live.conf"
  nginx -c "$work/live.conf" -p "$work" -e "$work/nginx.err" -g 'daemon off;' &
  nginx_pid=$!
  for _ in $(seq 50); do
    curl -sk -o /dev/null "https://127.0.0.1:$tls_port/" 2>/dev/null && break
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$nginx_pid" 2>/dev/null && break
  nginx_pid=""
done
[ -n "$nginx_pid" ] || fail "nginx did not start"

base="https://127.0.0.1:$tls_port"
upload() {  # id source-address -> status
  curl -sk --http2 --interface "$2" -o /dev/null -w '%{http_code}' -d "id=$1&score=$1&level=1" "$base/Rank/Slate042/slate042.php"
}
version=$(curl -sk --http2 -o "$work/list" -w '%{http_version}' "$base/Rank/Slate042/get_rank_slate042.php??level=1")
[ "$version" = 2 ] || fail "the edge answered over HTTP/$version, not HTTP/2"
[ "$(upload 11 127.0.0.3)" = 200 ] || fail "an upload through the edge was not taken"
[ "$(upload 12 127.0.0.3)" = 200 ] || fail "the second upload was not taken"
[ "$(upload 13 127.0.0.3)" = 429 ] || fail "the third upload in a second from one player was not limited"
# Another player behind the same edge has a bucket of its own.
[ "$(upload 14 127.0.0.4)" = 200 ] || fail "another player was limited with the first"
curl -sk --http2 "$base/Rank/Slate042/get_rank_slate042.php??level=1" >"$work/list"
grep -q '"id":"14"' "$work/list" || fail "the list through the edge lacks player 14: $(cat "$work/list")"
grep -q 'rejected 429 POST /Rank/Slate042/slate042.php from 127.0.0.3: too many uploads' "$work/server.err" ||
  fail "the server's rate limit did not count the forwarded player"
# Plain HTTP is sent on to TLS with its method kept.
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$plain_port/Rank/Slate042/slate042.php")" = 308 ] ||
  fail "plain HTTP was not redirected with 308"
echo "ok: nginx -t, HTTP/2 over TLS, forwarded address rate-limited"
