#!/bin/bash
# The session bus of a real desktop killed under a running gadget and
# started again at the same address, with the desktop's programs that went
# with it (on xfce the window manager and the panel, on sway waybar): the
# gadget lives on, and its icon is an item of the new panel's watcher
# within seconds, served on the new bus, and not an XEmbed icon beside it;
# Close from its exported menu on the new bus ends the gadget, which said
# nothing of the bus's going.
#   tray_bus_restart_desktops.sh xfce|sway
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: tray_bus_restart_desktops.sh xfce|sway}
gadget=
e2e_init "tray_bus_restart_desktops[$name]" '[ -n "$gadget" ] && kill $gadget 2>/dev/null && wait $gadget'
await() {  # SECONDS CMD...: CMD every 0.1 s until it holds
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
    return 1
}

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
desktop_start "$name" || fail "the desktop did not start"
desktop_supports sni-tray || fail "$name shows no StatusNotifierItems"

watcher_items() {
    dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
        string:RegisteredStatusNotifierItems 2>/dev/null
}
registered() { watcher_items | grep -q "\"$service[\"/]"; }
title() {
    dbus-send --session --print-reply --dest="$service" /StatusNotifierItem \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Title \
        2>/dev/null | grep -q '"Daywane"'
}
no_xembed_icon() { ! desktop_supports xembed-tray || ! desktop_tray_icon_box >/dev/null 2>&1; }
# The desktop's process whose command starts with PREFIX.
desktop_pid() {
    local pid
    for pid in "${DESKTOP_PIDS[@]}"; do
        desktop_alive "$pid" && [[ $(desktop_command "$pid") == "$1"* ]] && echo "$pid" && return 0
    done
    return 1
}
# Registered with the panel's watcher and served, and shown there alone.
expect_item() {
    await 15 registered || fail "$1: the watcher has no $service: $(watcher_items | tail -2)"
    await 5 title || fail "$1: the item's Title is not served"
    # What an XEmbed tray docks it docks at once: a second shows it.
    for _ in $(seq 10); do
        no_xembed_icon || fail "$1: an XEmbed icon shows beside the item"
        sleep 0.1
    done
}

cp "$ROOT/build/daywane" "$work/daywane"
"$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
desktop_gadget_window >/dev/null || fail "no window appeared: $(cat "$work/err.txt")"
service=org.kde.StatusNotifierItem-$gadget-1
expect_item "at the start"
say "the icon is an item of the panel's watcher"

bus=$(desktop_pid "dbus-daemon --session --address=unix:path=$DESKTOP_DIR/bus") ||
    fail "no session bus of the desktop's runs"
kill -KILL "$bus"
wait "$bus" 2>/dev/null
# What lived on the bus goes with it; anything left of the panel is ended,
# to start afresh.
panel=xfce4-panel
[ "$name" = sway ] && panel=waybar
await 10 eval '! desktop_pid "$panel" >/dev/null' || desktop_end_pid "$(desktop_pid "$panel")"
kill -0 "$gadget" 2>/dev/null || fail "the gadget ended with the bus: $(cat "$work/err.txt")"
say "the bus killed: the gadget lives on"

desktop_bus session-bus "$DESKTOP_DIR/bus" || fail "the bus did not start again"
case $name in
xfce)
    if ! desktop_pid xfwm4 >/dev/null; then
        desktop_spawn xfwm4 xfwm4
        desktop_await desktop_xfwm4_ready || fail "xfwm4 did not start again"
    fi
    desktop_spawn panel xfce4-panel
    desktop_await desktop_bus_has org.kde.StatusNotifierWatcher || fail "the panel did not start again"
    ;;
sway) desktop_waybar || fail "waybar did not start again" ;;
esac
expect_item "the bus and the panel started again"
say "the bus started again: the icon is an item of the new panel's watcher"

dbus-send --session --print-reply --dest="$service" /MenuBar com.canonical.dbusmenu.Event \
    int32:1 string:clicked variant:int32:0 uint32:0 >/dev/null 2>&1 ||
    fail "Close from the exported menu on the new bus was not taken"
for _ in $(seq 50); do kill -0 "$gadget" 2>/dev/null || break; sleep 0.1; done
kill -0 "$gadget" 2>/dev/null && fail "Close from the exported menu did not end the gadget"
wait "$gadget"
status=$?
gadget=
[ "$status" -eq 0 ] || fail "the gadget ended with status $status: $(cat "$work/err.txt")"
[ -s "$work/err.txt" ] && fail "the gadget said: $(cat "$work/err.txt")"
say "passed"
