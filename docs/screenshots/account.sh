#!/bin/bash
# Takes the pictures of the account screens the way a player reaches them: the game in a window
# on a virtual display, online against a reference server with the demo content, clicks at
# design points (origin bottom left) and typing at set times, and the game's own screenshot of
# its last frame.
#   docs/screenshots/account.sh BUILD_DIR OUT_DIR
# Needs xvfb-run and xdotool. One player (one writable folder) goes through all the pictures in
# order: the first start makes the account, so that the first-run guide does not take over
# once the daily reward is collected.
set -eu
# One virtual display (a free one) for the whole session.
if [ -z "${SKY_ACCOUNT_SHOTS:-}" ]; then
    SKY_ACCOUNT_SHOTS=1 exec xvfb-run -a -s "-screen 0 854x480x24" "$0" "$@"
fi
build=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$build/server/skyserver" admin --db "$work/db" --create demo >/dev/null
"$build/server/skyserver" --db "$work/db" --listen 127.0.0.1:0 >"$work/server.out" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do
    grep -q listening "$work/server.out" 2>/dev/null && break
    sleep 0.1
done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/server.out")
export SKY_SERVER="http://127.0.0.1:$port/v1/user/"

# shot NAME FRAMES ACTION... ; an action is SECS:x,y (a click) or SECS:'text' (typing)
shot() {
    local name=$1 frames=$2
    shift 2
    SDL_AUDIODRIVER=dummy "$build/host/desktop/sky" --writable "$work/w" \
        --frames "$frames" --screenshot "$out/$name.png" >/dev/null 2>&1 &
    local spid=$!
    sleep 2
    local win
    for action in "$@"; do
        local t=${action%%:*} what=${action#*:}
        sleep "$t"
        win=$(xdotool search --pid "$spid" | head -1)
        if [ "${what:0:1}" = "'" ]; then
            what=${what#\'}
            # Keys go to the window under the pointer (no window manager runs).
            xdotool type "${what%\'}"
        else
            xdotool mousemove --window "$win" "${what%,*}" $((480 - ${what#*,})) click 1
        fi
    done
    wait "$spid" || true
}

online=2:550,67
board_close=1:680,405
# The first start makes the account; the notice board, then the daily reward come up.
shot notices 600 "$online"
shot notices-last 660 "$online" 5:507,92
shot reward 660 "$online" 5:"${board_close#*:}"
shot reward-collected 780 "$online" 5:"${board_close#*:}" 1:427,76
# From here on the reward is collected; the board still greets each start.
shot mail 720 "$online" 5:"${board_close#*:}" 1:380,45
shot mail-claimed 780 "$online" 5:"${board_close#*:}" 1:380,45 1.5:422,350
shot task 720 "$online" 5:"${board_close#*:}" 1:182,45
shot credit 840 "$online" 5:"${board_close#*:}" 1:281,45 1:485,227 0.5:"'13800138000'" \
    0.5:485,174 0.5:"'13800138000'"
shot credit-sent 900 "$online" 5:"${board_close#*:}" 1:281,45 1:485,227 0.5:"'13800138000'" \
    0.5:485,174 0.5:"'13800138000'" 0.5:430,84
shot setname 780 "$online" 5:"${board_close#*:}" 1:775,60 1:427,174 0.5:"'Skipper'"
shot setname-done 900 "$online" 5:"${board_close#*:}" 1:775,60 1:427,174 0.5:"'Skipper'" \
    0.5:430,84
shot setting-sound 720 "$online" 5:"${board_close#*:}" 1:479,45
shot setting-notices 780 "$online" 5:"${board_close#*:}" 1:479,45 1:287,403
shot setting-about 780 "$online" 5:"${board_close#*:}" 1:479,45 1:567,403
