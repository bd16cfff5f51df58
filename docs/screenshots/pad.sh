#!/bin/bash
# Takes the pictures of the pad's focus and the run's virtual finger the way a keyboard player
# reaches them: the game in a window on a virtual display, offline, keys only (xdotool), and
# the game's own screenshot of its last frame.
#   docs/screenshots/pad.sh BUILD_DIR OUT_DIR
# Needs xvfb-run and xdotool. Each picture is a new start of the game with a writable folder
# of its own copied from one that has already been through the first run's guide.
set -eu
if [ -z "${SKY_PAD_SHOTS:-}" ]; then
    SKY_PAD_SHOTS=1 exec xvfb-run -a -s "-screen 0 854x480x24" "$0" "$@"
fi
build=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES ACTION... ; an action is SECS:KEY (an xdotool key name), SECS:KEY*N (N
# presses), or SECS:+KEY (held down from then on)
shot() {
    local name=$1 frames=$2
    shift 2
    rm -rf "$work/w"
    cp -r "$work/seed" "$work/w" 2>/dev/null || mkdir -p "$work/w"
    SDL_AUDIODRIVER=dummy "$build/host/desktop/sky" --writable "$work/w" \
        --frames "$frames" --screenshot "$out/$name.png" >/dev/null 2>&1 &
    local spid=$!
    sleep 2
    local win
    win=$(xdotool search --pid "$spid" | head -1)
    # Keys go to the window under the pointer (no window manager runs).
    xdotool mousemove --window "$win" 5 5
    for action in "$@"; do
        local t=${action%%:*} what=${action#*:} n=1
        sleep "$t"
        if [ "${what#*\*}" != "$what" ]; then
            n=${what#*\*}
            what=${what%%\**}
        fi
        if [ "${what:0:1}" = "+" ]; then
            xdotool keydown "${what#+}"
            continue
        fi
        for _ in $(seq "$n"); do
            xdotool key "$what"
            sleep 0.15
        done
    done
    wait "$spid" || true
}

shot pad-startup 300 1:Tab
hub="1:Tab 0.5:Return 6:Right"
shot pad-hub 700 $hub
shot pad-hub-endless 760 $hub 0.5:Down*6 0.3:Right
shot pad-prompt 820 $hub 0.5:Down*6 0.3:Left 0.3:Return 1.5:Down
shot pad-setting 820 $hub 0.5:Down*6 0.3:Return 1.5:Down
shopping="$hub 0.5:Down*6 0.3:Right 0.3:Return 2:Down"
shot pad-shop 900 $shopping
shot pad-select 900 $hub 0.3:Left 0.3:Down 0.3:Return 2:Right 0.3:Down
flying="$shopping 0.5:Down*3 0.3:Return 5:Up"
shot pad-run 1500 $flying 1:+space
shot pad-pause 1500 $flying 1:p 1:Down
# Nobody aims: the craft falls about 20 s into the run and the results come up.
shot pad-gameover 2700 $shopping 0.5:Down*3 0.3:Return 25:Down
