#!/bin/sh
# What hostile clients cost k3drawd on 127.0.0.1, each figure beside its quiet baseline in the
# same run: calls sealed under no key of the caller's after 4,096 handshakes against handshakes,
# and a probe's p99 during such a flood; the largest "getforecast" (100 keys) alone, and a
# history page's p99 during a flood of them; k3drawd's resident memory with 300 downloads of a
# 4 MiB offer asked for and never read. Beside the history page during the forecasts, the same
# page during a flood of honest calls (a handshake and the newest draw). Beside the probe during
# the flood, the probe while processes that have nothing to do with k3drawd keep every core
# busy: on a machine whose cores the flooding client shares, that is the least a probe can wait.
#
#   bench/server/hostile_cost.sh [BUILD_DIR] [SECONDS]
#
# PROBE_CLIENTS=N probes over N connections at once (default 1: one request at a time).
# FLOOD_NICE=N runs the flooding clients and the busy loops at that niceness: on a machine of
# few cores the flood's own client then takes less of the cores the service shares with it, as
# an attacker's machine would take none of them; the service does the same work for each call.
set -eu

build=${1:-build}
seconds=${2:-5}
drawd="$build/server/app/k3drawd"
load="$build/bench/server/k3drawd_load"
flooders=8
flood_nice=${FLOOD_NICE:-0}
probe_clients=${PROBE_CLIENTS:-1}
unread=300

for tool in "$drawd" "$load"; do
    [ -x "$tool" ] || { echo "missing $tool: build the targets k3drawd and k3drawd_load" >&2; exit 2; }
done
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 2; }
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
drawd_pid=
flood_pid=
burn_pids=
cleanup() {
    [ -n "$flood_pid" ] && kill "$flood_pid" 2>/dev/null || true
    [ -n "$burn_pids" ] && kill $burn_pids 2>/dev/null || true
    [ -n "$drawd_pid" ] && kill "$drawd_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

head -c $((4 * 1024 * 1024)) /dev/urandom >"$work/k3-9.9.bin"
"$drawd" --listen 127.0.0.1:0 --db "$work/draws.sqlite3" --quiet \
    --offer-version 9.9 --offer-file "$work/k3-9.9.bin" --request-timeout 60 >"$work/drawd.out" &
drawd_pid=$!
tries=0
while ! grep -q listening "$work/drawd.out" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "k3drawd did not start" >&2; exit 1; }
    sleep 0.1
done
url=$(sed -n 's|.*listening on \(http://127\.0\.0\.1:[0-9]*\)/.*|\1|p' "$work/drawd.out")
port=${url##*:}

# field NAME LINE: the value of NAME=... in a k3drawd_load line.
field() { echo "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
run_load() { "$load" --url "$url" --seconds "$seconds" "$@"; }
ratio() { echo "$1 $2" | awk '{ printf "%.3f", $1 / $2 }'; }
# during MODE CLIENTS -- PROBE ARGS: the probe's line while a flood of MODE runs beside it.
during() {
    mode=$1 clients=$2
    shift 3
    nice -n "$flood_nice" "$load" --url "$url" --seconds $((seconds + 2)) --mode "$mode" --clients "$clients" \
        >"$work/flood.out" &
    flood_pid=$!
    sleep 1
    run_load "$@"
    wait "$flood_pid" || true
    flood_pid=
    sed 's/^/  flood: /' "$work/flood.out" >&2
}

# burning -- PROBE ARGS: the probe's line while one busy loop a core runs beside it.
burning() {
    shift
    for _ in $(seq "$(nproc)"); do
        nice -n "$flood_nice" sh -c 'while :; do :; done' &
        burn_pids="$burn_pids $!"
    done
    sleep 1
    run_load "$@"
    kill $burn_pids
    wait $burn_pids 2>/dev/null || true
    burn_pids=
}

echo "== calls under no key of the caller's, after the handshakes filled its 4,096 keys"
handshakes=$(run_load --mode handshake --clients "$flooders")
wrong=$(run_load --mode wrongkey --clients "$flooders")
echo "handshake  $handshakes"
echo "wrongkey   $wrong"
echo "ratio wrongkey/handshake: $(ratio "$(field per_second "$wrong")" "$(field per_second "$handshakes")")"
quiet=$(run_load --mode probe --clients "$probe_clients")
busy=$(burning -- --mode probe --clients "$probe_clients")
honest=$(during handshake "$flooders" -- --mode probe --clients "$probe_clients")
loaded=$(during wrongkey "$flooders" -- --mode probe --clients "$probe_clients")
echo "probe quiet             $quiet"
echo "probe, cores kept busy  $busy"
echo "probe during handshakes $honest"
echo "probe during wrongkey   $loaded"
echo "ratio probe p99 with cores kept busy/quiet: $(ratio "$(field p99_ms "$busy")" "$(field p99_ms "$quiet")")"
echo "ratio probe p99 during wrongkey/quiet: $(ratio "$(field p99_ms "$loaded")" "$(field p99_ms "$quiet")")"
echo "ratio probe p99 during wrongkey/during handshakes: $(ratio "$(field p99_ms "$loaded")" "$(field p99_ms "$honest")")"

echo "== getforecast of 100 keys"
alone=$(run_load --mode forecast --clients 1)
echo "forecast alone         $alone"
quiet=$(run_load --mode probe --path /history --clients "$probe_clients")
honest=$(during call "$flooders" -- --mode probe --path /history --clients "$probe_clients")
loaded=$(during forecast "$flooders" -- --mode probe --path /history --clients "$probe_clients")
echo "history quiet          $quiet"
echo "history during calls   $honest"
echo "history during flood   $loaded"
echo "ratio history p99 during/quiet: $(ratio "$(field p99_ms "$loaded")" "$(field p99_ms "$quiet")")"
echo "ratio history p99 during forecasts/during honest calls: $(ratio "$(field p99_ms "$loaded")" "$(field p99_ms "$honest")")"

echo "== $unread downloads of a 4 MiB offer asked for and never read"
python3 - "$drawd_pid" "$port" "$unread" <<'PY'
import socket, sys, time
pid, port, count = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
request = b"GET /download/k3-9.9.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"

def resident_mib():
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024

# One download read whole, so that what the first reply allocates is in the baseline.
with socket.create_connection(("127.0.0.1", port)) as whole:
    whole.sendall(request.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n"))
    while whole.recv(1 << 20):
        pass
quiet = resident_mib()
held = []
for _ in range(count):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.connect(("127.0.0.1", port))
    s.sendall(request)
    held.append(s)
for s in held:  # the head of each reply: the service is sending it
    got = b""
    while b"\r\n\r\n" not in got:
        got += s.recv(256)
time.sleep(0.5)
loaded = resident_mib()
print(f"resident quiet {quiet:.1f} MiB, with {count} unread downloads {loaded:.1f} MiB, "
      f"grown {loaded - quiet:.1f} MiB (one copy per reply would be {count * 4} MiB)")
PY
