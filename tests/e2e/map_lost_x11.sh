#!/bin/bash
# A window manager that starts at the same moment as the gadget may lose its
# map request: the gadget's window is shown all the same, a moment later,
# because the layer maps again a window neither mapped nor managed. The
# manager here (build/tools/lossy-wm) loses the first map request for sure.
set -u
source "$(dirname "$0")/harness.sh"
gadget= manager=
e2e_init map_lost_x11 'stop_processes $gadget $manager'
e2e_x11
"$ROOT/build/tools/lossy-wm" >"$work/wm.txt" 2>&1 &
manager=$!
for _ in $(seq 50); do
    grep -q ready "$work/wm.txt" && break
    sleep 0.1
done
grep -q ready "$work/wm.txt" || fail "the window manager did not start"
cp "$ROOT/build/daywane" "$work/daywane"
launch_gadget "$work" "$work/daywane" || fail "the window was never shown: $(cat "$work/err.txt")"
grep -q "lost a map request" "$work/wm.txt" || fail "the manager lost nothing: the test proves nothing"
wait_for_geometry "$window" 491 462 298 100 30 || fail "shown ${WIDTH}x$HEIGHT at $X,$Y, not centred"
kill -TERM "$gadget"
wait_for_exit "$gadget" 100 || fail "the gadget did not end cleanly: $(cat "$work/err.txt")"
gadget=
echo "map_lost_x11: passed"
