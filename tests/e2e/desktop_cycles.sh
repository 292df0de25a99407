#!/bin/bash
# Starts and stops desktops many times in a row, as a new end-to-end test
# should be run before it is trusted: each start must keep its promises (a
# window manager on the X display, input that the compositor takes, a
# screenshot where there is a way to one) and each stop must leave nothing
# behind. Prints each cycle's times; fails on the first cycle that breaks.
#   desktop_cycles.sh [COUNT] [DESKTOP...]   (default 20, all six)
set -u
source "$(dirname "$0")/desktops.sh"
count=${1:-20}
shift
names=("${@:-${DESKTOP_NAMES[@]}}")
e2e_init desktop_cycles
ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

for name in "${names[@]}"; do
    for cycle in $(seq "$count"); do
        t0=$(ms)
        desktop_start "$name" || { echo "$name cycle $cycle: the start failed" >&2; exit 1; }
        t1=$(ms)
        display=$DISPLAY
        wm_announced || { echo "$name cycle $cycle: no window manager" >&2; exit 1; }
        desktop_input "move $(desktop_desktop_point)" "click 1" "sync" || {
            echo "$name cycle $cycle: the input was not taken" >&2
            exit 1
        }
        shot=$(mktemp --suffix=.png)
        desktop_screenshot "$shot"
        status=$?
        if [ "$status" = 0 ]; then
            [ "$(identify -format '%wx%h' "$shot")" = "${DESKTOP_WIDTH}x$DESKTOP_HEIGHT" ] || {
                echo "$name cycle $cycle: the screenshot is not of the whole screen" >&2
                exit 1
            }
        elif [ "$status" != 2 ] || desktop_supports screenshot; then
            echo "$name cycle $cycle: the screenshot failed" >&2
            exit 1
        fi
        rm -f "$shot"
        t2=$(ms)
        desktop_stop || { echo "$name cycle $cycle: the stop left something behind" >&2; exit 1; }
        t3=$(ms)
        echo "$name cycle $cycle: display $display, start $((t1 - t0)) ms, checks $((t2 - t1)) ms, stop $((t3 - t2)) ms"
    done
done
echo "desktop_cycles: $count cycles each of ${names[*]}: passed"
