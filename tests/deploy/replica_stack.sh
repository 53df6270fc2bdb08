# The deployment example on loopback, in parts: a PostgreSQL database made by
# deploy/postgres/setup.sh in a throwaway cluster, k3drawd replicas fed from it, and nginx in
# front of two of them with the shipped site deploy/nginx/k3drawd.conf (its ports changed to free
# ones, its cache in $work). Sourced by bash scripts (tests/deploy/nginx_replicas.sh,
# bench/server/compare_replicas.sh) that have set
#   drawd  the k3drawd program
#   work   a fresh folder of their own that others may read (nginx's workers and PostgreSQL run
#          as other users when run as root)
# Sourcing picks nginx's ports: players reach the replicas at $entry, or over TLS at $tls_entry
# with a certificate of a throwaway authority ($work/tls/ca.pem). Every started process's id goes
# into the array pids; stack_stop ends them and removes the cluster.

stack_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
stack_site="$stack_root/deploy/nginx/k3drawd.conf"
pids=()

stack_stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    bash "$stack_root/tests/support/pg_cluster.sh" stop "$work/pg"
}

stack_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

nginx_port=$(stack_free_port)
entry="http://127.0.0.1:$nginx_port"
tls_port=$(stack_free_port)
tls_entry="https://127.0.0.1:$tls_port"

# stack_tls: a certificate authority of this run only, and nginx's certificate for 127.0.0.1
# signed by it, in $work/tls.
stack_tls() {
    local dir="$work/tls"
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=k3 test authority" \
        -keyout "$dir/ca-key.pem" -out "$dir/ca.pem" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
        -keyout "$dir/privkey.pem" -out "$dir/request.pem" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1\n' >"$dir/extensions"
    openssl x509 -req -in "$dir/request.pem" -CA "$dir/ca.pem" -CAkey "$dir/ca-key.pem" -CAcreateserial \
        -days 2 -extfile "$dir/extensions" -out "$dir/fullchain.pem" 2>/dev/null
    chmod 644 "$dir"/*.pem
}

# stack_database DRAW_FILE: the cluster, the database and its role made by setup.sh (the
# password, with characters that need quoting, on its standard input), and the draws of the file
# imported; sets db to the replicas' URL of the database, without the password, and
# password_file to the file the replicas read it from (as the unit's credential). The role must
# give its password (pg_cluster.sh's k3_password_users), so a password lost on the way fails.
stack_database() {
    bash "$stack_root/tests/support/pg_cluster.sh" start "$work/pg" >/dev/null ||
        { echo "FAIL: the PostgreSQL cluster did not start"; exit 1; }
    password_file="$work/db-password"
    printf '%s\n' "s3'c\\ret /?#@&x" >"$password_file"
    chmod 600 "$password_file"
    PGHOST="$work/pg" PGUSER=k3 PGDATABASE=postgres bash "$stack_root/deploy/postgres/setup.sh" \
        <"$password_file" >/dev/null || { echo "FAIL: setup.sh failed"; exit 1; }
    PGHOST="$work/pg" PGUSER=k3 PGDATABASE=postgres runuser -u postgres -- psql -q -v ON_ERROR_STOP=1 \
        -c "GRANT k3_password_users TO k3drawd" || { echo "FAIL: cannot make k3drawd give its password"; exit 1; }
    db="postgresql://k3drawd@/k3draws?host=$work/pg"
    "$drawd" import --db "$db" --db-password-file "$password_file" "$1" >/dev/null ||
        { echo "FAIL: the draws could not be imported with the password of setup.sh"; exit 1; }
}

# stack_start_replica NAME PORT [OPTION...]: a fed replica on the database that trusts nginx and
# names it as its public address ($public_url when set, else $entry), on PORT (0: a free one);
# its output goes to $work/NAME.out.
stack_start_replica() {
    local name=$1 port=$2
    shift 2
    "$drawd" --source feed --db "$db" --db-password-file "$password_file" --listen "127.0.0.1:$port" --trusted-proxy 127.0.0.1 \
        --public-url "${public_url:-$entry}" --quiet "$@" >"$work/$name.out" 2>&1 &
    pids+=("$!")
}

# stack_said NAME TEXT PROBLEM: waits for TEXT in the replica's output; stops the script with
# PROBLEM and the output when it does not come within 10 s.
stack_said() {
    local out="$work/$1.out" tries=0
    until grep -q "$2" "$out" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "FAIL: $3: $(cat "$out")" >&2; exit 1; }
        sleep 0.1
    done
}

# stack_replica_port NAME: waits for the "listening on" line of the replica and prints its port.
stack_replica_port() {
    stack_said "$1" "listening on" "a replica did not start"
    sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/$1.out"
}

# stack_admin_port NAME: the port of the replica's admin endpoints (started with
# --admin-listen 127.0.0.1:0), once it has said so.
stack_admin_port() {
    stack_said "$1" "admin endpoints on" "a replica named no admin address"
    sed -n 's|.*admin endpoints on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/$1.out"
}

# stack_start_nginx WORKER_PROCESSES PORT_A PORT_B: nginx with the shipped site in front of the
# replicas on the two ports, listening at $entry; returns once it answers. Its errors are logged
# to $work/nginx-error.log.
stack_start_nginx() {
    sed -e "s|server 127.0.0.1:19201 |server 127.0.0.1:$2 |" \
        -e "s|server 127.0.0.1:19202 |server 127.0.0.1:$3 |" \
        -e "s|listen 19200;|listen 127.0.0.1:$nginx_port;|" \
        -e "s|listen 19443 ssl;|listen 127.0.0.1:$tls_port ssl;|" \
        -e "s|/etc/k3drawd/tls/|$work/tls/|" \
        -e "s|proxy_cache_path /var/lib/nginx/k3drawd-cache |proxy_cache_path $work/nginx-cache |" \
        "$stack_site" >"$work/site.conf"
    grep -q "proxy_cache_path $work/nginx-cache " "$work/site.conf" || { echo "FAIL: the site's cache line changed shape"; exit 1; }
    grep -q "127.0.0.1:$tls_port ssl" "$work/site.conf" || { echo "FAIL: the site's TLS listen line changed shape"; exit 1; }
    [ -f "$work/tls/fullchain.pem" ] || stack_tls
    grep -q "127.0.0.1:$3 " "$work/site.conf" || { echo "FAIL: the site's replica lines changed shape"; exit 1; }
    cat >"$work/nginx.conf" <<CONF
worker_processes $1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
    access_log off;
    include $work/site.conf;
}
CONF
    nginx -c "$work/nginx.conf" -p "$work" &
    pids+=("$!")
    local tries=0
    until curl -s -o /dev/null "$entry/newphase"; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "FAIL: nginx did not start: $(cat "$work/nginx-error.log")"; exit 1; }
        sleep 0.1
    done
}

# stack_fail_timeout: the seconds after which nginx takes a failed replica back, as the site sets.
stack_fail_timeout() { sed -n 's/.*fail_timeout=\([0-9]*\)s.*/\1/p' "$stack_site" | head -1; }
