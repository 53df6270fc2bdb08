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
