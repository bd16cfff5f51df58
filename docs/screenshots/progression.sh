#!/bin/bash
# Takes the pictures of the progression screens the way a player reaches them: the game in a
# window on a virtual display, clicks at design points (origin bottom left) at set times, and
# the game's own screenshot of its last frame.
#   docs/screenshots/progression.sh BUILD_DIR OUT_DIR
# Needs Xvfb and xdotool. Each picture starts from a new player's writable folder.
set -eu
build=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES [sky flags...] -- secs:x,y ...
shot() {
    local name=$1 frames=$2
    shift 2
    local flags=()
    while [ "$1" != "--" ]; do
        flags+=("$1")
        shift
    done
    shift
    rm -rf "$work/w"
    Xvfb :77 -screen 0 854x480x24 >/dev/null 2>&1 &
    local xpid=$!
    sleep 1
    DISPLAY=:77 SDL_AUDIODRIVER=dummy "$build/host/desktop/sky" --writable "$work/w" \
        --frames "$frames" --screenshot "$out/$name.png" "${flags[@]}" >/dev/null 2>&1 &
    local spid=$!
    sleep 2
    for click in "$@"; do
        local t=${click%%:*} p=${click#*:}
        sleep "$t"
        local win
        win=$(DISPLAY=:77 xdotool search --pid "$spid" | head -1)
        DISPLAY=:77 xdotool mousemove --window "$win" "${p%,*}" $((480 - ${p#*,})) click 1
    done
    wait "$spid" || true
    kill "$xpid"
    wait "$xpid" 2>/dev/null || true
}

offline=2:300,67
online=2:550,67
shot select-actor 500 -- "$offline" 3:180,352
shot select-pet 500 -- "$offline" 3:180,262
shot select-airship 500 -- "$offline" 3:180,172
shot store-gold 500 -- "$offline" 3:470,456
shot store-stamina 500 -- "$offline" 3:272,456
shot upgrade 560 -- "$offline" 2:180,352 1.5:170,103
shot upgrade-lack 600 -- "$offline" 2:180,352 1.5:170,103 1:650,100
shot select-pet-lack 540 -- "$offline" 3:180,262 1.5:410,100
shot itemshop 500 -- "$offline" 3:625,60
shot store-gem 700 -- "$online" 5:83,45
