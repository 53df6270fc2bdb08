#!/bin/sh
# Creates the role and the database the k3drawd replicas share, on a PostgreSQL server of this
# machine. Run as root (it works as the postgres user); k3drawd creates its tables at start.
#
#   deploy/postgres/setup.sh PASSWORD [DATABASE] [ROLE]
set -eu

[ $# -ge 1 ] || { echo "usage: $0 PASSWORD [DATABASE] [ROLE]" >&2; exit 2; }
password=$1
database=${2:-k3draws}
role=${3:-k3drawd}

runuser -u postgres -- psql -v ON_ERROR_STOP=1 -q \
    -v role="$role" -v password="$password" -v database="$database" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', :'role', :'password')
WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'role') \gexec
SELECT format('CREATE DATABASE %I OWNER %I', :'database', :'role')
WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = :'database') \gexec
SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', :'database') \gexec
SELECT format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', :'database', :'role') \gexec
SQL
echo "database $database for role $role is ready:"
echo "  K3DRAWD_DB=\"postgresql://$role:<password>@127.0.0.1:5432/$database\""
