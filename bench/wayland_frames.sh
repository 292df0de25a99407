#!/bin/bash
# The gadget's Wayland front end on sway (headless, 60 Hz), in one run
# (`scripts/bench --wayland [SECONDS]`, the release tree built first):
#
# - pictures against frame callbacks: the gadget's own protocol log
#   (WAYLAND_DEBUG=client) counts, over SECONDS, the buffers attached to its
#   layer surface and the frame callbacks sway answered, with the gadget
#   shown and with an opaque fullscreen window over it;
# - CPU: the floor (build-bench/tick-floor, a program woken every 10 ms and
#   nothing else), sway with nothing of ours, then the gadget and sway while
#   the gadget is shown and while it is covered, each over SECONDS, without
#   the protocol log; CPU from /proc/PID/task/*/schedstat per second of wall
#   time, as ratios to the floor's in the same run.
#
# Centiseconds on: the gadget redraws every frame it is given.
set -u
source "$(dirname "$0")/../tests/e2e/desktops.sh"
seconds=${1:-20}
DESKTOP_TOOLS=$ROOT/build-bench/tools/e2e DESKTOP_FRONT_END=wayland
gadget= floor=
e2e_init wayland_frames 'desktop_uncover_screen; stop_processes $gadget $floor'
[ -x "$ROOT/build-bench/daywane" ] && [ -x "$ROOT/build-bench/tick-floor" ] ||
    fail "build the release tree first (scripts/bench does)"

run_ns() {
    local pid total=0 file
    for pid in "$@"; do
        for file in /proc/"$pid"/task/*/schedstat; do
            [ -r "$file" ] && total=$((total + $(cut -d' ' -f1 "$file")))
        done
    done
    echo "$total"
}

# CPU ms per second of wall time of each pid over SECONDS: "MS MS ...".
cpu_over() {
    local pids=("$@") before=() after=() i t0 t1
    for i in "${!pids[@]}"; do before[i]=$(run_ns "${pids[i]}"); done
    t0=$(date +%s%N)
    sleep "$seconds"
    for i in "${!pids[@]}"; do after[i]=$(run_ns "${pids[i]}"); done
    t1=$(date +%s%N)
    for i in "${!pids[@]}"; do
        awk -v ns=$((after[i] - before[i])) -v wall=$((t1 - t0)) 'BEGIN { printf "%.3f ", ns / 1e6 / (wall / 1e9) }'
    done
    echo
}

# The gadget, from a copy whose settings say what to show, on Wayland alone.
start_gadget() {
    cp "$ROOT/build-bench/daywane" "$work/daywane"
    printf '[Daywane]\nleft=400\ntop=300\nmilliseconds=1\n' >"$work/daywane.ini"
    env -u DISPLAY "$@" "$work/daywane" >"$work/out.txt" 2>"$work/log.txt" &
    gadget=$!
}

# In the protocol log from byte FROM to byte TO: the buffers attached to the
# layer surface and the frame callbacks answered, "ATTACHES DONES". A frame
# callback is the wl_callback a wl_surface.frame made (the other callbacks
# answer syncs); its id may be used again after its done.
count_frames() {
    tail -c +"$(($1 + 1))" "$work/log.txt" | head -c "$(($2 - $1))" | awk -v surface="$3" '
        $0 ~ ("-> " surface "\\.attach\\(") { attaches++ }
        $0 ~ ("-> " surface "\\.frame\\(new id wl_callback@") {
            match($0, /wl_callback@[0-9]+\)/); frame[substr($0, RSTART, RLENGTH - 1)] = 1 }
        /wl_callback@[0-9]+\.done\(/ {
            match($0, /wl_callback@[0-9]+/); id = substr($0, RSTART, RLENGTH)
            if (id in frame) { dones++; delete frame[id] } }
        END { printf "%d %d\n", attaches, dones }'
}

log_size() { stat -c %s "$work/log.txt"; }

desktop_start sway || fail "sway did not start"
echo "sway 1.7, headless output ${DESKTOP_WIDTH}x$DESKTOP_HEIGHT at 60 Hz; $seconds s a measurement."

# Pictures and callbacks, from the gadget's own log.
start_gadget WAYLAND_DEBUG=client
wait_until 10 grep -q 'get_layer_surface' "$work/log.txt" || fail "no layer surface: $(head -3 "$work/log.txt")"
surface=$(grep -m1 -o 'get_layer_surface(new id zwlr_layer_surface_v1@[0-9]*, wl_surface@[0-9]*' "$work/log.txt" |
    grep -o 'wl_surface@[0-9]*$')
sleep 2
from=$(log_size)
sleep "$seconds"
to=$(log_size)
read -r shown_pictures shown_dones <<<"$(count_frames "$from" "$to" "$surface")"
desktop_cover_screen || fail "no fullscreen window covers the screen"
sleep 2
from=$(log_size)
sleep "$seconds"
to=$(log_size)
read -r covered_pictures covered_dones <<<"$(count_frames "$from" "$to" "$surface")"
desktop_uncover_screen
stop_processes "$gadget"
gadget=

# CPU, without the log.
"$ROOT/build-bench/tick-floor" &
floor=$!
sleep 1
read -r floor_ms <<<"$(cpu_over "$floor")"
stop_processes "$floor"
floor=
sway=$DESKTOP_SERVER_PID
read -r idle_sway <<<"$(cpu_over "$sway")"
start_gadget
sleep 3
read -r shown_gadget shown_sway <<<"$(cpu_over "$gadget" "$sway")"
desktop_cover_screen || fail "no fullscreen window covers the screen"
sleep 2
read -r covered_gadget covered_sway <<<"$(cpu_over "$gadget" "$sway")"
desktop_uncover_screen
stop_processes "$gadget"
gadget=

awk -v s="$seconds" -v sp="$shown_pictures" -v sd="$shown_dones" -v cp="$covered_pictures" \
    -v cd="$covered_dones" -v f="$floor_ms" -v is="$idle_sway" -v sg="$shown_gadget" \
    -v ss="$shown_sway" -v cg="$covered_gadget" -v cs="$covered_sway" 'BEGIN {
    printf "\n| the gadget on sway | pictures/s | frame callbacks/s | gadget CPU ms/s | x floor | sway CPU ms/s | x floor |\n"
    printf "| --- | ---: | ---: | ---: | ---: | ---: | ---: |\n"
    printf "| wake every 10 ms, nothing else (the floor) | - | - | %.3f | 1.00 | - | - |\n", f
    printf "| sway, nothing of ours | - | - | - | - | %.3f | %.2f |\n", is, is / f
    printf "| shown, centiseconds on | %.1f | %.1f | %.3f | %.2f | %.3f | %.2f |\n", sp / s, sd / s, sg, sg / f, ss, ss / f
    printf "| under a fullscreen window | %.1f | %.1f | %.3f | %.2f | %.3f | %.2f |\n", cp / s, cd / s, cg, cg / f, cs, cs / f
}'
desktop_stop
