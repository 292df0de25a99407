#!/bin/bash
# The compositor ends under the gadget shown as its layer surface (sway,
# kwin): the lost connection ends the gadget's session as a lost X display
# does, with status 0, one last line, and the place it was shown at stored.
#   compositor_lost_desktops.sh sway|kwin
set -u
source "$(dirname "$0")/desktops.sh"
name=${1:?usage: compositor_lost_desktops.sh sway|kwin}
gadget=
e2e_init "compositor_lost[$name]" 'stop_processes $gadget'

[ -x "$ROOT/build/daywane" ] || fail "build the native tree first (build/daywane)"
desktop_start "$name" || fail "the desktop did not start"
cp "$ROOT/build/daywane" "$work/daywane"
printf '[Daywane]\nleft=210\ntop=120\n' >"$work/daywane.ini"
env -u DAYWANE_FRONT_END WAYLAND_DEBUG=1 "$work/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
# Shown: its first picture went with the configure's answer.
shown() { grep -q -- '-> wl_surface@[0-9]*\.attach(wl_buffer@' "$work/err.txt"; }
wait_until 10 shown || fail "no picture was committed"
kill -TERM "$DESKTOP_SERVER_PID"
expect_closed_with_settings "$gadget" 100 "$work/daywane.ini" "left=210" "top=120" ||
    fail "after the compositor ended: $CLOSE_FAILURE"
gadget=
said=$(grep '^daywane:' "$work/err.txt")
[ "$said" = "daywane: lost the connection to the display; settings saved" ] ||
    fail "it said: ${said:-nothing}"
# What the compositor left (its X server, the bar) goes with the rest.
desktop_stop >/dev/null 2>&1
say passed
