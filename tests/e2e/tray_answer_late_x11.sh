#!/bin/bash
# A watcher that answers the registration late, with the real gadget on X
# (openbox or bspwm, and trayer or tint2 as an XEmbed tray) and status-host
# as the watcher on a private bus, holding the registration unanswered: the
# icon is shown nowhere while the watcher has its chance, docks in the
# XEmbed tray meanwhile, and leaves it once the watcher answers; it is then
# the watcher's item alone, and its Activate opens the gadget's menu. The
# watcher goes (the icon docks) and another comes that is slow as well:
# the same again. Close from the exported menu ends the gadget.
#   tray_answer_late_x11.sh [trayer|tint2] [openbox|bspwm]
set -u
source "$(dirname "$0")/harness.sh"
tray_name=${1:-trayer} wm=${2:-openbox}
gadget=
e2e_init "tray_answer_late_x11[$tray_name, $wm]" '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
case $tray_name:$wm in
trayer:openbox | trayer:bspwm | tint2:openbox | tint2:bspwm) ;;
*) fail "usage: tray_answer_late_x11.sh [trayer|tint2] [openbox|bspwm]" ;;
esac
e2e_x11 "$wm" "$tray_name" status-host
ask() { status_host_ask "$@" || fail "'$*': $line"; }

# The watcher slow to answer: the icon waits for it, then docks meanwhile,
# then leaves the tray once the answer comes.
late_answer() {
    ask held 10
    [ "$reply" = "$service" ] || fail "$1: held the registration of '$reply', not $service"
    [ -z "$(find_window icon)" ] || fail "$1: the icon docked before the watcher had its chance"
    await_icon yes 150 || fail "$1: the registration unanswered, the icon did not dock meanwhile"
    ask answer
    await_icon no 50 || fail "$1: answered late, the icon stayed in $tray_name"
    ask item 5
    [ "$reply" = "$service" ] || fail "$1: the watcher took '$reply'"
    # What a tray docks it docks at once: a second shows whether it comes back.
    for _ in $(seq 10); do
        [ -z "$(find_window icon)" ] || fail "$1: the icon came back to $tray_name, beside the item"
        sleep 0.1
    done
}

cp "$ROOT/build/daywane" "$work/daywane"
ask hold
ask watch
launch_gadget "$work" "$work/daywane" || fail "no gadget window: $(cat "$work/err.txt")"
service=org.kde.StatusNotifierItem-$gadget-1
late_answer "at the start"
say "a registration answered late took the icon out of $tray_name"

ask point "$service" Activate 400 300
menu_at() { xwininfo -root -children 2>/dev/null | grep -q -- "+$1+$2 *+$1+$2\$"; }
for _ in $(seq 30); do menu_at 400 300 && break; sleep 0.1; done
menu_at 400 300 || fail "Activate at 400,300 opened no menu there"
before=$(command_count "$work/out.txt")
xdotool key m
wait_for_command "$work/out.txt" "$before" || fail "the menu Activate opened took no key"
say "the item answers as the watcher's: Activate opened the gadget's menu"

ask unwatch
await_icon yes 50 || fail "the watcher gone, the icon did not dock in $tray_name"
ask hold
ask watch
late_answer "a slow watcher that came later"
say "another slow watcher came: the icon left $tray_name again once it answered"

ask click "$service" 1
wait_for_exit "$gadget" 50 || fail "Close from the exported menu: status $?, $(cat "$work/err.txt")"
gadget=
[ -s "$work/err.txt" ] && fail "the gadget said: $(cat "$work/err.txt")"
say "passed"
