#!/usr/bin/env bash
# The shipped nginx site as a stranger on the internet meets it, on loopback: event streams
# capped per client address (two addresses at their caps, a third still served), TLS 1.2 only
# with forward-secret AEAD suites and TLS 1.3, HSTS on the TLS port, no version in the Server
# header, and the replicas' safety headers passed on.
#
#   tests/deploy/nginx_edge.sh K3DRAWD
set -euo pipefail

drawd=$1
command -v nginx >/dev/null || { echo "FAIL: nginx is not installed (scripts/install-deps installs it)"; exit 1; }
command -v openssl >/dev/null || { echo "FAIL: openssl is not installed"; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers run as another user
source "$(dirname "$0")/replica_stack.sh"
cleanup() {
    stack_stop
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure when it fails
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); tail -5 "$work/nginx-error.log"; fi
}

day=$(date -d yesterday +%Y%m%d)
printf '|+|%s001|+||+|1,2,5|+|\r\n' "$day" >"$work/draws.txt"
stack_database "$work/draws.txt"
for name in a b; do stack_start_replica "$name" 0; done
stack_start_nginx 1 "$(stack_replica_port a)" "$(stack_replica_port b)"

# The site's cap of streams per address, as written in it.
cap=$(sed -n 's/.*limit_conn k3drawd_streams \([0-9]*\);.*/\1/p' "$stack_site")
[ -n "$cap" ] || { echo "FAIL: the site names no cap of streams per address"; exit 1; }
asked=$((cap + 2))

open_streams() {  # open_streams FROM: asks for $asked streams from the address, held for 60 s
    local i
    for i in $(seq "$asked"); do
        curl -s -N --max-time 60 --interface "$1" -D "$work/head-$1-$i" -o "$work/body-$1-$i" "$entry/events" &
        pids+=("$!")
    done
}
answered() {  # answered FROM STATUS: how many of the address's streams were answered with STATUS
    cat "$work"/head-"$1"-* 2>/dev/null | grep -c "^HTTP/1.1 $2" || true
}
all_answered() {  # all_answered FROM: every stream asked for has its status line
    [ "$(cat "$work"/head-"$1"-* 2>/dev/null | grep -c '^HTTP/1.1 ')" -eq "$asked" ]
}
eventually() {  # eventually COMMAND...: polls the command until it succeeds, for 20 s at most
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || return 1
        sleep 0.1
    done
}
holds_cap() {  # holds_cap FROM: $cap streams open and the rest refused with 429
    local ok refused
    eventually all_answered "$1" || { echo "  not every stream from $1 was answered"; return 1; }
    ok=$(answered "$1" 200)
    refused=$(answered "$1" 429)
    echo "  $1: $ok streams open, $refused refused with 429, of $asked asked for"
    [ "$ok" -eq "$cap" ] && [ "$refused" -eq $((asked - cap)) ]
}
open_streams 127.0.0.2
open_streams 127.0.0.3
check "127.0.0.2 holds $cap streams and no more" holds_cap 127.0.0.2
check "127.0.0.3 holds $cap streams and no more" holds_cap 127.0.0.3
live() { grep -q "retry: 2000" "$work"/body-127.0.0.2-* && grep -q "retry: 2000" "$work"/body-127.0.0.3-*; }
check "the held streams are live" eventually live
third_served() {  # the stream is cut after 3 s, so curl's own status says nothing
    [ "$(curl -s -o /dev/null -w '%{http_code}' --interface 127.0.0.4 "$entry/")" = 200 ] || return 1
    curl -s -N --max-time 3 --interface 127.0.0.4 -o "$work/third-stream" "$entry/events" || true
    grep -q "retry: 2000" "$work/third-stream"
}
check "a third address still gets the page and a stream" third_served

# TLS: what a client may still offer and what is refused, offered one suite at a time with the
# client's own security level lowered so that the refusal is the site's.
handshake() {  # handshake OPTIONS...: whether a handshake with these s_client options succeeds
    openssl s_client -connect "127.0.0.1:$tls_port" -servername 127.0.0.1 "$@" </dev/null >/dev/null 2>&1
}
for suite in AES128-SHA AES256-SHA256 AES128-GCM-SHA256 AES256-GCM-SHA384 ECDHE-RSA-AES128-SHA ECDHE-RSA-AES256-SHA384; do
    check "TLS 1.2 without forward secrecy or AEAD ($suite) is refused" \
        sh -c "! openssl s_client -connect 127.0.0.1:$tls_port -tls1_2 -cipher '$suite:@SECLEVEL=0' </dev/null >/dev/null 2>&1"
done
check "TLS 1.1 is refused" sh -c "! openssl s_client -connect 127.0.0.1:$tls_port -tls1_1 -cipher 'ALL:@SECLEVEL=0' </dev/null >/dev/null 2>&1"
check "TLS 1.2 with ECDHE-RSA-AES128-GCM-SHA256 is taken" handshake -tls1_2 -cipher ECDHE-RSA-AES128-GCM-SHA256
check "TLS 1.2 with ECDHE-RSA-CHACHA20-POLY1305 is taken" handshake -tls1_2 -cipher ECDHE-RSA-CHACHA20-POLY1305
check "TLS 1.3 is taken" handshake -tls1_3

check "HSTS over TLS" sh -c "curl -s -o /dev/null -D - --cacert '$work/tls/ca.pem' '$tls_entry/newphase' | grep -qi '^Strict-Transport-Security: max-age=31536000'"
check "no HSTS over plain HTTP" sh -c "! curl -s -o /dev/null -D - '$entry/newphase' | grep -qi '^Strict-Transport-Security'"
check "the Server header names no version" sh -c "curl -s -o /dev/null -D - '$entry/newphase' | tr -d '\r' | grep -qx 'Server: nginx'"
check "an nginx error page names no version" sh -c "! curl -s -H 'Host:' '$entry/newphase' | grep -q 'nginx/'"
for path in /history /advert /newphase /nothing; do
    check "nosniff through nginx on $path" sh -c "curl -s -o /dev/null -D - '$entry$path' | grep -qi '^X-Content-Type-Options: nosniff'"
done
check "a policy through nginx on /history" sh -c "curl -s -o /dev/null -D - '$entry/history' | grep -qi '^Content-Security-Policy: '"

# The sizing file goes into nginx's main context, beside the events block it names.
sizing_taken() {
    printf 'include %s;\npid %s;\nerror_log %s;\nevents { worker_connections 14000; }\nhttp { access_log off; }\n' \
        "$stack_root/deploy/nginx/k3drawd-sizing.conf" "$work/sizing.pid" "$work/sizing-error.log" >"$work/sizing.conf"
    nginx -t -q -c "$work/sizing.conf" -p "$work"
}
check "k3drawd-sizing.conf is taken in nginx's main context" sizing_taken

# setup.sh run again gives the existing role the new password: the old one no longer opens the
# database, the new one does.
printf '%s\n' "n3w'pass word" >"$work/new-password"
chmod 600 "$work/new-password"
PGHOST="$work/pg" PGUSER=k3 PGDATABASE=postgres bash "$stack_root/deploy/postgres/setup.sh" <"$work/new-password" >/dev/null
check "setup.sh run again changes the role's password" \
    sh -c "'$drawd' export --db '$db' --db-password-file '$work/new-password' >/dev/null 2>&1 &&
           ! '$drawd' export --db '$db' --db-password-file '$password_file' >/dev/null 2>&1"

echo "== $failures failed check(s) =="
[ "$failures" -eq 0 ]
