#!/bin/bash
# The gadget's icon where the session bus has a notification area, with the
# real gadget on X (openbox, and trayer as an XEmbed tray beside it) and a
# watcher and host of the tests' own on a private bus (build/tools/status-host):
# with no watcher yet the icon docks in trayer; once one comes, the icon is
# an item and not an XEmbed icon; Activate opens the gadget's
# menu where the host clicked, and ContextMenu at the ends of an int whole in
# the screen's corners; the exported menu's items run the commands
# and its check marks follow; the watcher going docks the icon in trayer,
# its return takes it out again; Close from the exported menu ends the
# gadget and its item.
set -u
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init tray_status_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_x11 openbox trayer status-host
ask() { status_host_ask "$@" || fail "'$*': $line"; }

find_icon() { find_window icon; }
# Waits for the XEmbed icon to be there (yes) or not (no).
expect_icon() {
    for _ in $(seq 50); do
        if [ -n "$(find_icon)" ]; then [ "$1" = yes ] && return 0
        else [ "$1" = no ] && return 0; fi
        sleep 0.1
    done
    return 1
}
# An override-redirect window (the gadget's menu) with its corner at X Y.
menu_at() {
    xwininfo -root -children 2>/dev/null | grep -q -- "+$1+$2 *+$1+$2\$"
}

cp "$ROOT/build/daywane" "$work/daywane"
launch_gadget "$work" "$work/daywane" || fail "no gadget window: $(cat "$work/err.txt")"
window=$(find_window main)
[ -n "$window" ] || fail "no gadget window of the gadget's size"
expect_icon yes || fail "with a bus but no watcher the icon did not dock in trayer"
icon=$(find_icon)
before=$(command_count "$work/out.txt")
xdotool mousemove --window "$icon" 4 4 click 1
sleep 0.5
xdotool key Escape
xdotool mousemove --window "$icon" 4 4 click 3
sleep 0.5
xdotool key m
wait_for_command "$work/out.txt" "$before" || fail "a click on the XEmbed icon opened no menu"
echo "no watcher yet: the icon docked in trayer and opens the menu"

ask watch
ask item 10
service=$reply
case $service in
org.kde.StatusNotifierItem-"$gadget"-1) ;;
*) fail "registered as '$service', not org.kde.StatusNotifierItem-$gadget-1" ;;
esac
expect_icon no || fail "registered, the icon stayed in trayer"
sleep 1
[ -z "$(find_icon)" ] || fail "the icon came back to trayer while registered"
ask prop "$service" Title
[ "$reply" = Daywane ] || fail "Title is '$reply'"
ask prop "$service" WindowId
[ "$reply" = "$((window))" ] || fail "WindowId is $reply, the window is $((window))"
echo "the icon is an item of its own, not in the XEmbed tray"

# A host that draws no menu: the gadget's menu opens where it clicked.
ask point "$service" Activate 400 300
for _ in $(seq 30); do menu_at 400 300 && break; sleep 0.1; done
menu_at 400 300 || fail "Activate at 400,300 opened no menu there"
size=$(xwininfo -root -children | sed -n 's/.* \([0-9]*x[0-9]*\)+400+300 *+400+300$/\1/p' | head -1)
before=$(command_count "$work/out.txt")
xdotool key m
wait_for_command "$work/out.txt" "$before" || fail "the menu Activate opened took no key"
grep -qx "Command: 3, 0" "$work/out.txt" || fail "the centiseconds mnemonic gave $(tail -1 "$work/out.txt")"
echo "Activate opened the gadget's menu at the point the host gave"

# Anyone on the bus may say any point: at the ends of an int, the menu
# opens whole in the screen's corner, and takes the keys.
width=${size%x*} height=${size#*x}
[ -n "$width" ] && [ -n "$height" ] || fail "the menu's size was not read ($size)"
for point in "2147483647 2147483647 $((1280 - width)) $((1024 - height))" \
    "-2147483648 -2147483648 0 0"; do
    read -r x y left top <<<"$point"
    ask point "$service" ContextMenu "$x" "$y"
    for _ in $(seq 30); do menu_at "$left" "$top" && break; sleep 0.1; done
    menu_at "$left" "$top" || fail "ContextMenu at $x,$y opened no menu at $left,$top"
    before=$(command_count "$work/out.txt")
    xdotool key m
    wait_for_command "$work/out.txt" "$before" || fail "the menu at $left,$top took no key"
done
echo "ContextMenu at the ends of an int opened the menu whole in the screen's corners"

# A host that draws the menu: the five items, their checks after each command.
ask layout "$service"
layout=$reply
[ "$(tr '|' '\n' <<<"$layout" | cut -d: -f1-3 | tr '\n' ' ')" = "1:0:1 2:0:1 3:0:1 4:1:1 5:0:1 " ] ||
    fail "layout after centiseconds off and on: $layout"
grep -q '(_C)' <<<"$layout" && grep -q '(_A)' <<<"$layout" || fail "labels: $layout"
before=$(command_count "$work/out.txt")
ask click "$service" 2
wait_for_command "$work/out.txt" "$before" || fail "clicking item 2 gave no command"
sleep 0.3
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
    fail "stay on top from the exported menu did not set _NET_WM_STATE_ABOVE"
ask layout "$service"
[ "$(cut -d'|' -f2 <<<"$reply" | cut -d: -f2)" = 1 ] || fail "stay on top not checked: $reply"
echo "the exported menu runs the commands and shows their checks"

# The watcher goes (the panel ends) and comes back.
ask unwatch
expect_icon yes || fail "the watcher gone, the icon did not dock in trayer"
ask watch
ask item 10
[ "$reply" = "$service" ] || fail "registered again as '$reply'"
expect_icon no || fail "the watcher back, the icon stayed in trayer"
echo "the watcher went and came back: trayer, then the item again"

before=$(command_count "$work/out.txt")
ask click "$service" 1
wait_for_exit "$gadget" 50 || fail "Close from the exported menu: status $?, $(cat "$work/err.txt")"
gadget=
grep -q '^stayontop=1' "$work/daywane.ini" || fail "settings: $(cat "$work/daywane.ini")"
ask owned "$service"
[ "$reply" = no ] || fail "the item's name outlived the gadget"
[ -s "$work/err.txt" ] && fail "the gadget said: $(cat "$work/err.txt")"
echo "tray_status_x11: passed"
