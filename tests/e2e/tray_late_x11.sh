#!/bin/bash
# A notification area that starts after the gadget gets its icon, and so
# does one that starts again, or another that takes over: the gadget starts
# under openbox with no tray; trayer starts, the icon docks and opens the
# menu; trayer ends and starts again; then tint2 takes over. Each time a
# click on the icon opens the menu.
set -u
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init tray_late_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_x11 openbox
cp "$ROOT/build/daywane" "$work/daywane"

wait_for_icon() {
    for _ in $(seq 50); do
        icon=$(find_window icon)
        [ -n "$icon" ] && return 0
        sleep 0.1
    done
    fail "$1: the icon did not dock"
}

stop_tray() {
    stop_x_tray
    for _ in $(seq 30); do
        [ -z "$(find_window icon)" ] && return 0
        sleep 0.1
    done
    fail "the icon stayed after its tray ended"
}

# A click on the icon opens the menu; its centiseconds item's mnemonic
# gives the command.
check_icon_opens_menu() {
    local before
    before=$(command_count "$work/out.txt")
    xdotool mousemove --window "$icon" 4 4 click 1
    sleep 0.5
    xdotool key m
    wait_for_command "$work/out.txt" "$before" || fail "$1: a click on the icon opened no menu"
}

launch_gadget "$work" "$work/daywane" || fail "no gadget window: $(cat "$work/err.txt")"
sleep 1
[ -z "$(find_window icon)" ] || fail "an icon showed with no tray to hold it"

start_x_tray trayer
wait_for_icon "trayer started after the gadget"
check_icon_opens_menu "trayer started after the gadget"
echo "trayer started after the gadget: the icon docked and opens the menu"

stop_tray
start_x_tray trayer
wait_for_icon "trayer started again"
check_icon_opens_menu "trayer started again"
echo "trayer started again: the icon docked again"

stop_tray
start_x_tray tint2
wait_for_icon "tint2 after trayer"
check_icon_opens_menu "tint2 after trayer"
echo "tint2 after trayer: the icon docked"

kill -TERM "$gadget"
wait_for_exit "$gadget" 100 || fail "the gadget did not end cleanly: $(cat "$work/err.txt")"
gadget=
echo "tray_late_x11: passed"
