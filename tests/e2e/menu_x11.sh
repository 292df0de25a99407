#!/bin/bash
# The Linux gadget's menu on a desktop with a window manager and a
# notification area: the icon docks, a click on it opens the menu, and the
# translucency, centiseconds, stay-on-top, About and close items do their work.
set -u
source "$(dirname "$0")/harness.sh"
gadget=
e2e_init menu_x11 '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
e2e_x11 openbox trayer
sleep 0.5

cp "$ROOT/build/daywane" "$work/daywane"
"$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!

for _ in $(seq 100); do
    window=$(find_window main)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no gadget window: $(cat "$work/err.txt")"
sleep 0.5
icon=$(find_window icon)
[ -n "$icon" ] || fail "the icon did not dock in the notification area"

commands() { grep -c '^Command: ' "$work/out.txt"; }
choose() {  # opens the menu from the icon and types an item's mnemonic
    local before
    before=$(commands)
    xdotool mousemove --window "$icon" 4 4 click 1
    sleep 0.5
    xdotool key "$1"
    for _ in $(seq 30); do
        [ "$(commands)" -gt "$before" ] && return 0
        sleep 0.1
    done
    fail "choosing '$1' from the icon's menu gave no command"
}
pixel() {  # the screen pixel at x, y as "r,g,b"
    import -window root -crop 1x1+"$1"+"$2" -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}

eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X top=$Y
# Waits up to 5 s for the screen pixel at X, Y to be RGB; sets seen to it.
await_pixel() {
    for _ in $(seq 50); do
        seen=$(pixel "$1" "$2")
        [ "$seen" = "$3" ] && return 0
        sleep 0.1
    done
    return 1
}
# The panel's light right band, once the first frame is on the screen (on a
# busy machine it comes after the icon has docked).
await_pixel $((left + 295)) $((top + 60)) 192,192,192
before=$seen
choose t
grep -qx "Command: 2, 0" "$work/out.txt" || fail "no translucency command"
# The fade: 77 ticks, about 1.5 s.
await_pixel $((left + 295)) $((top + 60)) 133,133,133
after=$seen
[ "$before" = "192,192,192" ] || fail "panel band was $before before the fade"
[ "$after" = "133,133,133" ] || fail "panel band is $after after the fade, not 192 premultiplied by 178"

choose m
grep -qx "Command: 3, 0" "$work/out.txt" || fail "no centiseconds command"

choose s
sleep 0.3
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "stay on top did not set _NET_WM_STATE_ABOVE"
choose s
sleep 0.3
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "stay on top did not clear _NET_WM_STATE_ABOVE"

choose a &
chooser=$!
sleep 1.5
box=
for id in $(xdotool search --name '^Daywane$'); do
    [ "$id" = "$window" ] || [ "$id" = "$icon" ] || box=$id
done
[ -n "$box" ] || fail "the About box did not open"
import -window "$box" "$work/about.png"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
wait_for_exit "$chooser" 50 || [ $? -ne 124 ] || fail "choosing About from the icon's menu did not end"
sleep 0.3

choose c
wait_for_exit "$gadget" 50
status=$?
gadget=
[ "$status" -eq 0 ] || fail "the close item ended the gadget with status $status"
grep -q '^transparent=1' "$work/daywane.ini" || fail "settings: $(cat "$work/daywane.ini")"
grep -q '^milliseconds=0' "$work/daywane.ini" || fail "settings: $(cat "$work/daywane.ini")"
echo "menu_x11: passed"
