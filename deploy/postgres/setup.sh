#!/bin/sh
# Creates the role and the database the k3drawd replicas share, on a PostgreSQL server of this
# machine. Run as root (it works as the postgres user); k3drawd creates its tables at start. The
# role's password is read from standard input (one line), so that it never stands on a command
# line: it reaches psql inside the script psql reads on its standard input. A role that exists
# already is given this password, so that running it again with a new one changes it.
#
#   deploy/postgres/setup.sh [DATABASE] [ROLE] < password-file
#   deploy/postgres/setup.sh                     (asks for it on a terminal)
set -eu

[ $# -le 2 ] || { echo "usage: $0 [DATABASE] [ROLE] < PASSWORD-FILE" >&2; exit 2; }
database=${1:-k3draws}
role=${2:-k3drawd}

if [ -t 0 ]; then
    printf 'password for the role %s: ' "$role" >&2
    stty -echo
    trap 'stty echo' EXIT
fi
IFS= read -r password || [ -n "$password" ] || { echo "$0: no password on standard input" >&2; exit 2; }
if [ -t 0 ]; then
    stty echo
    trap - EXIT
    echo >&2
fi
[ -n "$password" ] || { echo "$0: the password is empty" >&2; exit 2; }

# psql's single-quoted meta-command argument: a backslash and a quote are escaped.
quoted() {
    printf "'%s'" "$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e "s/'/\\\\'/g")"
}

{
    printf '\\set role %s\n' "$(quoted "$role")"
    printf '\\set password %s\n' "$(quoted "$password")"
    printf '\\set database %s\n' "$(quoted "$database")"
    cat <<'SQL'
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'role', :'password')
WHERE EXISTS (SELECT FROM pg_roles WHERE rolname = :'role') \gexec
SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', :'role', :'password')
WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'role') \gexec
SELECT format('CREATE DATABASE %I OWNER %I', :'database', :'role')
WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = :'database') \gexec
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', :'database') \gexec
SELECT format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', :'database', :'role') \gexec
SQL
} | runuser -u postgres -- psql -v ON_ERROR_STOP=1 -q
echo "database $database for role $role is ready:"
echo "  K3DRAWD_DB=\"postgresql://$role@127.0.0.1:5432/$database\""
echo "  the password goes into /etc/k3drawd/db-password (mode 0600), which the unit hands k3drawd"
