#!/usr/bin/env bash
# Load test of the game server with wrk: 64 connections, one player each, a login / config /
# run start / run end mix. With --kill, the server is killed with SIGKILL in the middle of the
# load, restarted, and every settlement wrk saw acknowledged is looked up in the database.
# With --slow N, N more connections send their requests a byte every 100 ms (half of them) or
# nothing at all (the other half) for the whole run. The write-ahead log's size is sampled
# every 100 ms; its largest is reported. With --verifiers N the server checks results with N
# verifier processes; --busy keeps them busy for the whole run with replays uploaded by players
# of their own (ten a second, each of a new fight), so the mix's rate can be set against an
# idle pool's.
#
#   bench/server/run_wrk.sh BUILD_DIR [--seconds N] [--connections N] [--slow N] [--kill]
#                           [--verifiers N [--busy]]
set -euo pipefail

build=${1:?usage: run_wrk.sh BUILD_DIR [--seconds N] [--connections N] [--slow N] [--kill] [--verifiers N [--busy]]}
shift
seconds=10
connections=64
slow=0
kill_mid=0
verifiers=0
busy=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --connections) connections=$2; shift 2 ;;
    --slow) slow=$2; shift 2 ;;
    --kill) kill_mid=1; shift ;;
    --verifiers) verifiers=$2; shift 2 ;;
    --busy) busy=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

server="$build/server/skyserver"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'for p in ${pid:-} ${sampler:-} ${slowpid:-} ${uploader:-}; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
db="$work/bench.db"
mkdir "$work/acked"

checking=()
if [ "$verifiers" -gt 0 ]; then
  checking=(--verifier "$build/host/verifier/skyverify" --verifiers "$verifiers"
            --accounts-per-hour 1000000)
fi
start_server() {
  "$server" --db "$db" --listen 127.0.0.1:0 "${checking[@]}" > "$work/out" 2> "$work/err" &
  pid=$!
  for _ in $(seq 200); do
    port=$(sed -n 's/^skyserver listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "server did not start" >&2
  exit 1
}

start_server
# One player per connection, with stamina enough for the whole run.
for i in $(seq "$connections"); do
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /v1/user/login?channelID=0&mac=bench-%s HTTP/1.0\r\n\r\n' "$i" >&3
  cat <&3 > /dev/null
  exec 3<&-
done
"$server" admin --db "$db" players | awk -F'\t' '$3 == 0 {print $1}' | while read -r uid; do
  "$server" admin --db "$db" grant --uid "$uid" --stamina 100000000 > /dev/null
done

if [ "$kill_mid" = 1 ]; then
  ( sleep $((seconds / 2)); kill -KILL "$pid" ) &
  killer=$!
fi
( largest=0
  while :; do
    size=$(stat -c %s "$db-wal" 2>/dev/null || echo 0)
    [ "$size" -gt "$largest" ] && largest=$size && echo "$largest" > "$work/wal-largest"
    sleep 0.1
  done ) &
sampler=$!
if [ "$slow" -gt 0 ]; then
  python3 - "$port" "$slow" "$((seconds + 2))" <<'PY' &
import socket, sys, time
port, count, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
line = b"GET /v1/user/login?channelID=0&mac=slow" + b"x" * 4000 + b" HTTP/1.1\r\n"
socks, sent, end = [], {}, time.time() + seconds
while time.time() < end:
    while len(socks) < count:  # reconnect what the server cut
        s = socket.create_connection(("127.0.0.1", port))
        s.setblocking(False)
        socks.append(s)
        sent[s] = 0
    for i, s in enumerate(list(socks)):
        if i % 2:
            continue  # the idle half sends nothing
        try:
            s.send(line[sent[s] % len(line):][:1])
            sent[s] += 1
        except OSError:
            socks.remove(s)
            s.close()
    for s in list(socks):  # a closed idle socket reads as empty
        try:
            if s.recv(4096) == b"":
                socks.remove(s)
                s.close()
        except BlockingIOError:
            pass
        except OSError:
            socks.remove(s)
            s.close()
    time.sleep(0.1)
PY
  slowpid=$!
  sleep 1
fi
if [ "$busy" = 1 ]; then
  # A bot's run up to its settlement (three minutes of flight: some 0.3 s of a verifier's CPU).
  "$build/host/desktop/sky" --headless --scene run --autoplay --seconds 200 --seed 11 --actor 1 \
    --writable "$work/sky" --server http://127.0.0.1:9/v1/user/ --record-settled "$work/replays" \
    > /dev/null 2>&1
  python3 - "$port" "$work/replays/settled-1.bin" "$((seconds + 2))" <<'PY' &
import http.client, json, sys, time
port, replay, seconds = int(sys.argv[1]), open(sys.argv[2], "rb").read(), float(sys.argv[3])
def get(c, path):
    c.request("GET", path)
    return json.loads(c.getresponse().read())
c, n, end = http.client.HTTPConnection("127.0.0.1", port), 0, time.time() + seconds
while time.time() < end:
    n += 1
    token = get(c, "/v1/user/login?channelID=0&mac=uploader-%d" % n)["userInfo"]["utoken"]
    fight = get(c, "/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" + token)
    c.request("POST", "/v1/user/replay?fightID=%d&utoken=%s" % (fight["userInfo"]["fightID"], token),
              replay, {"Content-Type": "application/octet-stream"})
    c.getresponse().read()
    time.sleep(0.1)
PY
  uploader=$!
  sleep 2  # the queue fills before the load starts
fi
ACKED_DIR="$work/acked" wrk -t"$connections" -c"$connections" -d"${seconds}s" --latency \
  -s "$here/mix.lua" "http://127.0.0.1:$port" | grep -E "requests/s|latency p|runs settled|connections served|Latency|Requests/sec"
kill "$sampler" 2>/dev/null || true
sampler=
echo "largest write-ahead log: $(( $(cat "$work/wal-largest" 2>/dev/null || echo 0) / 1024 )) KiB"
if [ "$busy" = 1 ]; then
  wait "$uploader" || true
  uploader=
  echo "replays uploaded: $(sqlite3 "$db" "SELECT count(*) FROM replays")" \
       " checked: $(sqlite3 "$db" "SELECT count(*) FROM replays WHERE outcome IS NOT NULL")" \
       " (the rest still queued at the end: the pool was busy throughout)"
fi

if [ "$kill_mid" = 1 ]; then
  wait "$killer" || true
  wait "$pid" 2>/dev/null || true
  pid=
  start_server
  acked=$(cat "$work"/acked/*.txt | sort -u)
  total=$(printf '%s\n' "$acked" | grep -c . || true)
  ids=$(printf '%s\n' "$acked" | paste -sd, -)
  kept=$(sqlite3 "$db" "SELECT count(*) FROM fights WHERE state = 1 AND id IN ($ids)")
  echo "acknowledged settlements: $total  found settled after restart: $kept"
  [ "$total" = "$kept" ] || { echo "LOST SETTLEMENTS" >&2; exit 1; }
fi
