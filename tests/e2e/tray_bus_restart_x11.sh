#!/bin/bash
# A session bus killed and started again at the same address, with the real
# gadget on X (openbox or bspwm, and trayer or tint2 as an XEmbed tray) and
# status-host as the watcher on the private bus: the icon, an item on the
# bus, docks in the XEmbed tray once the bus dies, and is an item on the new
# bus again within seconds, under the same name and with its menu, out of
# the XEmbed tray; so again after a bus that stays away for a few seconds.
# Close from the exported menu then ends the gadget, which said nothing of
# the bus's going.
#   tray_bus_restart_x11.sh [trayer|tint2] [openbox|bspwm]
set -u
source "$(dirname "$0")/harness.sh"
tray_name=${1:-trayer} wm=${2:-openbox}
gadget=
e2e_init "tray_bus_restart_x11[$tray_name, $wm]" '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
case $tray_name:$wm in
trayer:openbox | trayer:bspwm | tint2:openbox | tint2:bspwm) ;;
*) fail "usage: tray_bus_restart_x11.sh [trayer|tint2] [openbox|bspwm]" ;;
esac
e2e_x11 "$wm" "$tray_name" status-host
ask() { status_host_ask "$@" || fail "'$*': $line"; }

registered() {
    ask item "$2"
    [ "$reply" = "$service" ] || fail "$1: registered '$reply', not $service"
    await_icon no 50 || fail "$1: registered, the icon stayed in $tray_name"
    ask prop "$service" Title
    [ "$reply" = Daywane ] || fail "$1: Title is '$reply'"
    ask layout "$service"
    [ "$(tr '|' '\n' <<<"$reply" | wc -l)" = 5 ] || fail "$1: the exported menu is '$reply'"
}

# Kills the bus and starts it again after AWAY seconds; the icon is in the
# XEmbed tray meanwhile, and an item on the new bus within seconds.
restart_bus() {
    local away=$1
    kill_private_bus
    await_icon yes 50 || fail "the bus killed, the icon did not dock in $tray_name"
    stop_status_host
    sleep "$away"  # no bus at the address: what the gadget must ride out
    run_private_bus || fail "dbus-daemon did not start again"
    start_status_host || fail "status-host did not start on the new bus"
    ask watch
    registered "the bus back after ${away} s" 10
}

cp "$ROOT/build/daywane" "$work/daywane"
ask watch
launch_gadget "$work" "$work/daywane" || fail "no gadget window: $(cat "$work/err.txt")"
service=org.kde.StatusNotifierItem-$gadget-1
registered "at the start" 10
say "the icon is an item on the bus"

restart_bus 0
say "the bus killed and started again at once: the icon is an item on it again"
restart_bus 3
say "the bus away for 3 s: the icon is an item on the new one again"

before=$(command_count "$work/out.txt")
ask click "$service" 2
wait_for_command "$work/out.txt" "$before" || fail "item 2 of the exported menu gave no command"
ask click "$service" 1
wait_for_exit "$gadget" 50 || fail "Close from the exported menu: status $?, $(cat "$work/err.txt")"
gadget=
grep -q '^stayontop=1' "$work/daywane.ini" || fail "settings: $(cat "$work/daywane.ini")"
[ -s "$work/err.txt" ] && fail "the gadget said: $(cat "$work/err.txt")"
say "passed"
