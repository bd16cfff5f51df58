#!/usr/bin/env bash
# Throughput of the server as it scales: wrk's login / config / run start / run end mix
# (mix.lua, one player per connection) against one process on a SQLite file and against one,
# two and four processes on one PostgreSQL database behind nginx (server/deploy), everything
# started here on 127.0.0.1 and stopped at the end. The PostgreSQL cluster is a throw-away one
# in a temporary folder, with fsync on and synchronous_commit off by default: a commit returns
# before its flush, as SQLite's WAL with synchronous=NORMAL does (a server process killed
# loses nothing; the machine failing can lose the last fraction of a second).
#
#   bench/server/scale.sh BUILD_DIR [--seconds N] [--runs N] [--connections "64 256"]
#                         [--setups "sqlite pg1 pg2 pg4"] [--synchronous-commit on|off]
#                         [--db-connections N]
#
# Prints one line per setup and connection count: the median requests/s and p99 of the runs
# with their range, and the load average of the machine before each run; under it, where the
# CPU went (per request, in microseconds, medians of the runs: the server processes, nginx,
# PostgreSQL, wrk) and how many of the machine's cores were busy, other work included.
set -euo pipefail

build=$(cd "${1:?usage: scale.sh BUILD_DIR [options]}" && pwd)
shift
seconds=10
runs=3
connection_counts="64 256"
setups="sqlite pg1 pg2 pg4"
sync_commit=off
db_connections=
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --connections) connection_counts=$2; shift 2 ;;
    --setups) setups=$2; shift 2 ;;
    --synchronous-commit) sync_commit=$2; shift 2 ;;
    --db-connections) db_connections=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
deploy=$(cd "$here/../../server/deploy" && pwd)
server=$build/server/skyserver
work=$(mktemp -d)
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1)
pg_data=$work/pg/data
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -f "$pg_data/postmaster.pid" ]; then
    as_pg "$pg_bin/pg_ctl" -D "$pg_data" -m immediate -w stop > /dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# initdb refuses root: as root the cluster runs as nobody.
as_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

pg_url=
start_postgres() {
  [ -n "$pg_bin" ] || { echo "PostgreSQL is not installed" >&2; exit 1; }
  mkdir -p "$work/pg"
  [ "$(id -u)" = 0 ] && chown nobody "$work/pg" && chmod 755 "$work"
  local port
  port=$(free_port)
  as_pg "$pg_bin/initdb" -D "$pg_data" -A trust -U sky -E UTF8 --locale=C.UTF-8 > /dev/null
  as_pg "$pg_bin/pg_ctl" -D "$pg_data" -w -l "$work/pg/log" -o "-p $port -k $work/pg \
    -c listen_addresses=127.0.0.1 -c max_connections=300 -c synchronous_commit=$sync_commit" \
    start > /dev/null
  pg_url=postgresql://sky@127.0.0.1:$port
}

database=0
# Starts a setup; sets $port to the address the game's requests go to and $db to the store.
start_setup() {
  local setup=$1 extra=()
  [ -n "$db_connections" ] && extra=(--db-connections "$db_connections")
  rm -f "$work/setup.out"
  if [ "$setup" = sqlite ]; then
    db=$work/sqlite-$RANDOM.db
    "$server" --db "$db" --listen 127.0.0.1:0 > "$work/setup.out" 2> "$work/setup.log" &
    pids+=($!)
    pattern='s/^skyserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p'
  else
    [ -n "$pg_url" ] || start_postgres
    database=$((database + 1))
    as_pg "$pg_bin/psql" -q -h "$work/pg" -p "${pg_url##*:}" -U sky -d postgres \
      -c "CREATE DATABASE bench$database" > /dev/null
    db=$pg_url/bench$database
    local listen_port
    listen_port=$(free_port)
    "$deploy/skyserver-cluster" --db "$db" --processes "${setup#pg}" \
      --listen "127.0.0.1:$listen_port" --dir "$work/cluster-$database" --skyserver "$server" \
      -- "${extra[@]}" > "$work/setup.out" 2> "$work/setup.log" &
    pids+=($!)
    pattern='s/^skyserver-cluster listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p'
  fi
  port=
  for _ in $(seq 600); do
    port=$(sed -n "$pattern" "$work/setup.out")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "setup $setup did not start:" >&2
  cat "$work/setup.log" >&2
  exit 1
}

stop_setup() {
  local last=${pids[-1]}
  kill "$last" 2>/dev/null || true
  wait "$last" 2>/dev/null || true
  unset 'pids[-1]'
}

# One player per connection, logged in once so that it exists, with stamina for every run.
make_players() {
  local count=$1
  for i in $(seq "$count"); do
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET /v1/user/login?channelID=0&mac=bench-%s HTTP/1.0\r\n\r\n' "$i" >&3
    cat <&3 > /dev/null
    exec 3<&-
  done
  "$server" admin --db "$db" players | awk -F'\t' '$3 == 0 {print $1}' |
    xargs -P 8 -I UID "$server" admin --db "$db" grant --uid UID --stamina 100000000 > /dev/null
}

# CPU ticks used so far by these processes and all their descendants.
tree_ticks() {
  local roots="$*"
  ps -e -o pid=,ppid= | awk -v roots="$roots" '
    BEGIN { n = split(roots, r, " "); for (i = 1; i <= n; i++) keep[r[i]] = 1 }
    { parent[$1] = $2 }
    END {
      do { grew = 0; for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; grew = 1 } } while (grew)
      for (p in keep) print p
    }' | while read -r p; do
    # Fields after the command name: utime and stime are the 12th and 13th.
    sed 's/^.*) //' "/proc/$p/stat" 2>/dev/null | awk '{print $12 + $13}'
  done | awk '{t += $1} END {print t + 0}'
}
busy_ticks() { awk '/^cpu / {print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8}' /proc/stat; }
# The processes of the current setup, by kind.
component_roots() {
  local kind=$1
  case "$kind" in
    postgres) [ -f "$pg_data/postmaster.pid" ] && head -1 "$pg_data/postmaster.pid" ;;
    *) pgrep -P "${pids[-1]}" -x "$kind" 2>/dev/null || true
       [ "$kind" = skyserver ] && [ "$setup" = sqlite ] && echo "${pids[-1]}" ;;
  esac
}

median_and_range() {  # numbers on stdin -> "median (min–max)"
  sort -g | awk '{v[NR] = $1} END {printf "%s (%s–%s)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

largest=0
for c in $connection_counts; do [ "$c" -gt "$largest" ] && largest=$c; done
printf '%-7s %6s  %-26s %-24s %s\n' setup conns "requests/s median (range)" "p99 ms median (range)" \
  "load average before each run"
for setup in $setups; do
  start_setup "$setup"
  make_players "$largest"
  for c in $connection_counts; do
    rates=() p99s=() loads=() cpu_server=() cpu_nginx=() cpu_pg=() cpu_wrk=() cores=()
    for _ in $(seq "$runs"); do
      loads+=("$(cut -d' ' -f1 /proc/loadavg)")
      before_server=$(tree_ticks $(component_roots skyserver))
      before_nginx=$(tree_ticks $(component_roots nginx))
      before_pg=$(tree_ticks $(component_roots postgres))
      read -r busy_before all_before < <(busy_ticks)
      TIMEFORMAT='%U %S'
      { time wrk -t"$c" -c"$c" -d"${seconds}s" -s "$here/mix.lua" "http://127.0.0.1:$port" \
          > "$work/wrk.out"; } 2> "$work/wrk.time"
      out=$(cat "$work/wrk.out")
      read -r busy_after all_after < <(busy_ticks)
      rate=$(sed -n 's/^requests\/s: \([0-9]*\)$/\1/p' <<< "$out")
      rates+=("$rate")
      # Microseconds of CPU per request: ticks are 1/100 s.
      per() { awk -v t="$1" -v n="$((rate * seconds))" 'BEGIN {printf "%.0f", t * 10000 / (n ? n : 1)}'; }
      cpu_server+=("$(per $(( $(tree_ticks $(component_roots skyserver)) - before_server )))")
      cpu_nginx+=("$(per $(( $(tree_ticks $(component_roots nginx)) - before_nginx )))")
      cpu_pg+=("$(per $(( $(tree_ticks $(component_roots postgres)) - before_pg )))")
      cpu_wrk+=("$(per "$(awk '{printf "%.0f", ($1 + $2) * 100}' "$work/wrk.time")")")
      cores+=("$(awk -v b=$((busy_after - busy_before)) -v a=$((all_after - all_before)) -v n="$(nproc)" 'BEGIN {printf "%.1f", b * n / a}')")
      p99s+=("$(sed -n 's/^latency p50: .* p99: \([0-9.]*\) ms .*/\1/p' <<< "$out")")
      failed=$(sed -n 's/.*refused or failed: \([0-9]*\)  socket errors: \([0-9]*\)$/\1 \2/p' <<< "$out")
      [ "$failed" = "0 0" ] || echo "  ($setup, $c connections: refused or failed, socket errors: $failed)"
    done
    printf '%-7s %6s  %-26s %-24s %s\n' "$setup" "$c" \
      "$(printf '%s\n' "${rates[@]}" | median_and_range)" \
      "$(printf '%s\n' "${p99s[@]}" | median_and_range)" "${loads[*]}"
    median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
    printf '        cpu µs per request: server %s, nginx %s, postgres %s, wrk %s; busy cores %s of %s\n' \
      "$(median "${cpu_server[@]}")" "$(median "${cpu_nginx[@]}")" "$(median "${cpu_pg[@]}")" \
      "$(median "${cpu_wrk[@]}")" "$(median "${cores[@]}")" "$(nproc)"
  done
  stop_setup
done
