#!/bin/bash
# The position a user sees is the position kept, over many starts: under a
# reparenting window manager (openbox), a non-reparenting one that places
# and sizes windows itself (bspwm, tiling) and none, the window is closed
# 0-2 s after it appears (by the window manager, SIGTERM or the menu's close
# item) and the settings hold the geometry the server showed; before that a
# right click in it opens the menu, which it cannot when the layer has the
# window somewhere else. Usage: position_x11.sh [STARTS] (default 8 each).
set -u
source "$(dirname "$0")/harness.sh"
starts=${1:-8}
gadget=
e2e_init position_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_x11
cp "$ROOT/build/daywane" "$work/daywane"

stop_manager() {
    stop_window_manager
    sleep 0.3
}

# A right click in the window opens the menu there: the centiseconds item's
# mnemonic then gives its command.
check_mouse_alive() {
    local before
    before=$(command_count "$work/out.txt")
    xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click 3
    sleep 0.4
    xdotool key m
    wait_for_command "$work/out.txt" "$before" ||
        fail "$1: start $2: a right click at the window's centre opened no menu (window at $X,$Y)"
}

# One start: shown, clicked, closed one way or another, stored as shown.
start_and_close() {
    local wm=$1 n=$2 way=$3 delay
    launch_gadget "$work" "$work/daywane" || fail "$wm: start $n: no window: $(cat "$work/err.txt")"
    delay=$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", (r % 2000) / 1000 }')
    sleep "$delay"
    window_geometry "$window" || fail "$wm: start $n: the window went away"
    [ "$n" -le 2 ] && check_mouse_alive "$wm" "$n"
    window_geometry "$window" || fail "$wm: start $n: the window went away"
    case $way in
    manager) wmctrl -i -c "$window" || fail "$wm: wmctrl could not ask the window to close" ;;
    signal) kill -TERM "$gadget" ;;
    menu)
        xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click 3
        sleep 0.4
        xdotool key c
        ;;
    esac
    expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=$X" "top=$Y" \
        "width=$WIDTH" "height=$HEIGHT" ||
        fail "$wm: start $n after ${delay}s, closed by $way: shown ${WIDTH}x$HEIGHT at $X,$Y; $CLOSE_FAILURE"
    gadget=
}

# The first start of each run is a first start (centred); later ones start
# where the last one stored.
run_starts() {
    local wm=$1 n ways way
    shift
    ways=("$@")
    rm -f "$work/daywane.ini"
    for n in $(seq "$starts"); do
        way=${ways[$(((n - 1) % ${#ways[@]}))]}
        start_and_close "$wm" "$n" "$way"
    done
    echo "$wm: $starts starts, stored as shown every time"
}

start_window_manager || fail "openbox did not start"
run_starts openbox manager signal menu
stop_manager

start_bspwm || fail "bspwm did not start"
run_starts bspwm manager signal menu
stop_manager

run_starts "no window manager" signal menu
echo "position_x11: passed"
