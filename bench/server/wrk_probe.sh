# Sourced by the server benchmarks. wrk_probe URL CONNECTIONS SECONDS: wrk's keep-alive GETs of
# URL/newphase on CONNECTIONS connections for SECONDS seconds, printed as
# "requests/s p99_ms timeouts errors".
wrk_probe() {
    wrk -t2 -c"$2" -d"${3}s" --timeout 2s --latency "$1/newphase" | awk '
        /Requests\/sec:/ { rate = $2 }
        $1 == "99%" { p99 = $2; if (p99 ~ /us$/) p99 = p99 / 1000; else if (p99 ~ /ms$/) p99 = p99 + 0;
                      else if (p99 ~ /s$/) p99 = p99 * 1000 }
        /Socket errors/ { gsub(",", ""); timeouts = $NF; errors = $4 + $6 + $8 }
        /Non-2xx/ { errors += $NF }
        END { printf "%.0f %.2f %d %d\n", rate, p99, timeouts, errors }'
}

# compare_probes NAME_A URL_A NAME_B URL_B CONNECTIONS SECONDS: wrk_probe on each side in turn, a
# line each and the ratio of A's requests/s to B's; B's requests/s is left in $probe_rate_b.
compare_probes() {
    local a b
    a=$(wrk_probe "$2" "$5" "$6")
    b=$(wrk_probe "$4" "$5" "$6")
    probe_rate_b=${b%% *}
    print_probe "$1" "$5" $a
    print_probe "$3" "$5" $b
    printf '%-7s %s connections, %s / %s: %s\n' ratio "$5" "$1" "$3" \
        "$(echo "${a%% *} $probe_rate_b" | awk '{ printf "%.2f", $1 / $2 }')"
}

# print_probe NAME CONNECTIONS RATE P99 TIMEOUTS ERRORS
print_probe() {
    printf '%-7s %s connections: %s/s p99 %s ms timeouts %s errors %s\n' "$@"
}
