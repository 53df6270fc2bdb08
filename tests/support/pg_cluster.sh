#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, from Debian's server programs.
#   pg_cluster.sh start DIR   makes a new cluster in DIR (an absolute path; whatever was there is
#                             removed first), listening only on a Unix socket in DIR, and prints
#                             the URL of its "postgres" database (user k3, no password); the
#                             members of the role k3_password_users must give their password
#                             (scram-sha-256), for tests of how a password reaches the server
#   pg_cluster.sh stop DIR    stops it and removes DIR
#   pg_cluster.sh halt DIR    stops it at once, as a crash would (immediate shutdown), keeping DIR
#   pg_cluster.sh resume DIR  starts a halted cluster again
# PostgreSQL refuses to run as root, so as root the cluster belongs to the postgres user that the
# postgresql package creates.
set -euo pipefail

fail() {
  echo "pg_cluster: $*" >&2
  exit 1
}

[ $# -eq 2 ] || { echo "usage: $0 start|stop|halt|resume DIR" >&2; exit 2; }
action=$1
dir=$2
[[ "$dir" == /* ]] || fail "DIR must be an absolute path: $dir"

bindir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] ||
  fail "PostgreSQL's server programs are missing from /usr/lib/postgresql/*/bin: run scripts/install-deps"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start_cluster() {
  stop_cluster
  # The socket's path must fit a sockaddr_un.
  [ ${#dir} -le 80 ] || fail "DIR is too long for a Unix socket path: $dir"
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || fail "there is no postgres user: install the postgresql package"
    chown postgres: "$dir"
    as_owner test -w "$dir" || fail "the postgres user cannot reach $dir: use a folder under /tmp"
  fi
  as_owner "$bindir/initdb" -D "$dir/data" -U k3 --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
    --no-sync --no-instructions >"$dir/initdb.log" 2>&1 ||
    fail "initdb failed: $(cat "$dir/initdb.log")"
  # Read before the trust lines initdb wrote, so it wins for the members.
  as_owner sed -i '1i local all +k3_password_users scram-sha-256' "$dir/data/pg_hba.conf"
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null ||
    fail "the server did not start: $(cat "$dir/server.log")"
  as_owner "$bindir/psql" -q -h "$dir" -U k3 -d postgres -c "CREATE ROLE k3_password_users NOLOGIN" ||
    fail "cannot make the role k3_password_users"
  echo "postgresql://k3@/postgres?host=$dir"
}

resume_cluster() {
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null ||
    fail "the server did not start again: $(cat "$dir/server.log")"
}

case "$action" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  halt) as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null ;;
  resume) resume_cluster ;;
  *) echo "usage: $0 start|stop|halt|resume DIR" >&2; exit 2 ;;
esac
