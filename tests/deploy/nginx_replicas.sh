#!/usr/bin/env bash
# The deployment example as an operator runs it, on loopback: a PostgreSQL database made by
# deploy/postgres/setup.sh in a throwaway cluster, two k3drawd replicas fed from it behind nginx
# with deploy/nginx/k3drawd.conf (its ports changed to free ones), and k3client and the
# window-free shell's start-up talking to nginx only. nginx keeps the page's API for a few
# seconds without holding back the event stream. When a replica dies, nginx's other replica
# answers.
#
#   tests/deploy/nginx_replicas.sh K3DRAWD K3CLIENT SHELL_STARTUP_CHECK
set -euo pipefail

drawd=$1
client=$2
startup_check=$3
command -v nginx >/dev/null || { echo "FAIL: nginx is not installed (scripts/install-deps installs it)"; exit 1; }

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

# Yesterday's first 60 draws, newest 060.
day=$(date -d yesterday +%Y%m%d)
for n in $(seq -w 1 60); do printf '|+|%s0%s|+||+|%s,%s,%s|+|\r\n' "$day" "$n" $((10#$n % 6 + 1)) 2 5; done >"$work/draws.txt"
stack_database "$work/draws.txt"
newest=${day}060

replica_ports=()
for name in a b; do
    stack_start_replica "$name" 0 --admin-listen 127.0.0.1:0
    replica_ports+=("$(stack_replica_port "$name")")
done
metrics_port() {  # metrics_port NAME: the port of the replica's /metrics, once it has said so
    stack_said "$1" "metrics on" "a replica named no metrics address"
    sed -n 's|.*metrics on http://127\.0\.0\.1:\([0-9]*\)/metrics.*|\1|p' "$work/$1.out"
}
metrics_ports=("$(metrics_port a)" "$(metrics_port b)")
stack_start_nginx 1 "${replica_ports[@]}"

through_nginx() { "$client" --init "$entry/" "$@"; }
newest_answers() { through_nginx newest | grep -q "$newest"; }
check "init through nginx names nginx as the draw address" sh -c "'$client' --init '$entry/' init | grep -q '$entry'"
check "newest through nginx is $newest" newest_answers
check "history 50 through nginx has 50 lines" sh -c "[ \"\$('$client' --init '$entry/' history 50 | wc -l)\" -eq 50 ]"
check "the probe through nginx names $newest" sh -c "[ \"\$(curl -s '$entry/newphase')\" = '$newest' ]"
check "the shell's start-up through nginx shows $newest and 50 rows" "$startup_check" "$entry/" "$newest"

# nginx's cache of the page's API: counted by the replicas, which count every request they answer.
eventually() {  # eventually COMMAND...: polls the command until it succeeds, for 30 s at most
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || return 1
        sleep 0.1
    done
}
api_requests() {  # the API requests both replicas have answered
    local port total=0
    for port in "${metrics_ports[@]}"; do
        total=$((total + $(curl -s "http://127.0.0.1:$port/metrics" |
            awk '/^k3drawd_requests_total\{.*route="api"/ { sum += $2 } END { printf "%d", sum }')))
    done
    echo "$total"
}
only_the_first_reaches_a_replica() {  # only_the_first_reaches_a_replica PATH: two GETs of it in a row
    local before first second
    before=$(api_requests)
    curl -sf -o /dev/null "$entry$1" || return 1
    first=$(api_requests)
    curl -sf -o /dev/null "$entry$1" || return 1
    second=$(api_requests)
    echo "  $1: the replicas' API requests $before, $first after the first GET, $second after the second"
    [ "$first" -eq $((before + 1)) ] && [ "$second" -eq "$first" ]
}
check "a second GET /api/draws within the cache's validity does not reach the replicas" \
    only_the_first_reaches_a_replica /api/draws
check "a GET of the API with another query is cached apart" \
    only_the_first_reaches_a_replica "/api/draws?event=$RANDOM$RANDOM"
curl -sN "$entry/events" >"$work/events.txt" &
pids+=("$!")
check "/events through nginx opens" eventually grep -q "retry: 2000" "$work/events.txt"
"$drawd" add --db "$db" --db-password-file "$password_file" "${day}061" 1,2,3 >/dev/null
newest=${day}061
newest_listed() { curl -s "$entry/api/draws" | grep -q "\"newest\":{\"period\":\"$newest\""; }
check "a new draw is on /api/draws once the cache's validity has passed" eventually newest_listed
check "its event comes through /events while the stream stays open" eventually grep -q "id: $newest-" "$work/events.txt"
kill "${pids[-1]}"

# Whichever replica the hash picked, each is stopped once while the other runs.
stop() { kill "$1"; wait "$1" 2>/dev/null || true; }
stop "${pids[0]}"
check "with replica a gone, newest still answers" newest_answers
check "with replica a gone, the shell's start-up still completes" "$startup_check" "$entry/" "$newest"
stack_start_replica a "${replica_ports[0]}"
stack_replica_port a >/dev/null
# nginx takes a failed replica back once the site's fail_timeout has passed in whole seconds.
sleep $(($(stack_fail_timeout) + 1))
stop "${pids[1]}"
check "with replica b gone, newest still answers" newest_answers
stop "${pids[-1]}"
check "with both gone, newest fails" sh -c "! '$client' --init '$entry/' newest >/dev/null 2>&1"

# Over TLS: the replicas name nginx's TLS address, so that every call after init goes through it
# too; the certificate is checked against the run's own authority.
public_url=$tls_entry
stack_start_replica a "${replica_ports[0]}"
stack_start_replica b "${replica_ports[1]}"
stack_replica_port a >/dev/null
stack_replica_port b >/dev/null
sleep $(($(stack_fail_timeout) + 1))
export K3_CA_BUNDLE="$work/tls/ca.pem"
check "init over TLS names nginx's TLS address" sh -c "'$client' --init '$tls_entry/' init | grep -q '$tls_entry'"
check "newest over TLS is $newest" sh -c "'$client' --init '$tls_entry/' newest | grep -q '$newest'"
check "the shell's start-up over TLS shows $newest and 50 rows" "$startup_check" "$tls_entry/" "$newest"
check "without the authority the certificate is refused" \
    sh -c "! K3_CA_BUNDLE= '$client' --init '$tls_entry/' newest >/dev/null 2>&1"
unset K3_CA_BUNDLE

# The operator's paths are refused by nginx on both ports, the token notwithstanding.
admin_refused() {
    [ "$(curl -s -o /dev/null -w '%{http_code}' --cacert "$work/tls/ca.pem" -H 'Authorization: Bearer x' \
        "$1/admin/draws")" = 403 ]
}
check "/admin/ through nginx is 403" admin_refused "$entry"
check "/admin/ through nginx over TLS is 403" admin_refused "$tls_entry"

# One client address past the request rate gets 429 at once while the others are served; the
# client here is 127.0.0.2, since the site leaves 127.0.0.1 unlimited for monitors.
rate_limited() {
    python3 - "$nginx_port" <<'PY'
import http.client, sys
connection = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), source_address=("127.0.0.2", 0), timeout=5)
statuses = []
for _ in range(800):
    connection.request("GET", "/newphase")
    response = connection.getresponse()
    response.read()
    statuses.append(response.status)
print(statuses[0], statuses.count(429))
sys.exit(0 if statuses[0] == 200 and statuses.count(429) > 0 and set(statuses) <= {200, 429} else 1)
PY
}
check "a flood from one address is answered 429 past the site's rate" rate_limited
check "meanwhile other addresses are served" sh -c "[ \"\$(curl -s '$entry/newphase')\" = '$newest' ]"

echo "== $failures failed check(s) =="
[ "$failures" -eq 0 ]
