# The desktops people run the gadget on, started headless for end-to-end
# tests, each in a private session of its own (runtime folder, session bus,
# HOME), and driven as a user would drive them. Source it from bash:
#
#   desktop_start NAME       openbox (Xvfb, openbox, trayer), xfce (Xvfb,
#                            xfwm4, xfce4-panel), gnome-shell (Wayland, with
#                            the AppIndicator extension), mutter (Wayland),
#                            kwin (kwin_wayland --virtual), sway (headless,
#                            waybar's tray) or weston (desktop-shell, no
#                            panel). Exports DISPLAY (and XAUTHORITY
#                            where the server wants it) for X11 clients, and
#                            DESKTOP, the name. On kwin and sway, which
#                            offer the layer shell, DAYWANE_FRONT_END=x11
#                            keeps the gadget the X11 client the tests
#                            written for one expect; tests of the Wayland
#                            front end unset it.
#   desktop_stop             ends every process of the desktop by its pid;
#                            fails when something had to be hunted down or
#                            was left behind, and says what
#   desktop_input CMD...     input through the compositor where it offers a
#                            way, XTEST only on the plain X desktops:
#                            "move X Y", "down B", "up B", "click B" (1 left,
#                            3 right), "key NAME", "keydown NAME",
#                            "keyup NAME" (X keysym names), "sync"; each one
#                            returns once the compositor has it
#   desktop_screenshot FILE  the whole screen, as the compositor shows it, as
#                            a PNG; status 2 where the desktop has no way
#   desktop_tray_icon_box [NAME]
#                            "X Y W H" of the tray icon of the X window NAME
#                            (default Daywane); fails while none is shown
#   desktop_desktop_point    "X Y" of a spot of bare desktop
#   desktop_panel_point      "X Y" of a bare spot on a panel or top bar;
#                            fails where there is none
#   desktop_close_window ID  asks the window manager to close X window ID
#                            as a user would
#   desktop_supports WHAT    xembed-tray, sni-tray, screenshot, above (stay
#                            on top), compositing, skip-taskbar or
#                            layer-shell (the gadget's Wayland front end
#                            runs there; DESKTOP_FRONT_END=wayland has the
#                            tests use it, x11 by default): what the
#                            desktop can do at all, for tests to skip what
#                            it cannot
#
#   desktop_follow slow|jump X Y [X Y...]
#                            the pointer along a path, as a hand moves it
#                            (pointer_x, pointer_y: where it is)
#
# and for the tests: desktop_gadget_window, desktop_window_box,
# desktop_frame_box, desktop_popups_of, and where X knows nothing of the
# gadget, desktop_held_clock, desktop_changes, desktop_changed_box,
# desktop_park_pointer, desktop_cover_screen (below).
#
# A script that called e2e_init (tests/e2e/harness.sh) has its desktop
# stopped however it ends. Runs as root (CI's case) with no display. sway
# refuses root: it runs as an unprivileged user (DESKTOP_SWAY_USER, made
# when missing) that lets root's X clients on its Xwayland. The programs in
# build/tools/e2e do the talking to the compositors; build the native tree
# first.

source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

DESKTOP_NAMES=(openbox xfce gnome-shell mutter kwin sway weston)
DESKTOP_TOOLS=${DESKTOP_TOOLS:-$ROOT/build/tools/e2e}
DESKTOP_WIDTH=${DESKTOP_WIDTH:-1280}
DESKTOP_HEIGHT=${DESKTOP_HEIGHT:-800}
# The X displays we number ourselves start at E2E_FIRST_DISPLAY
# (scripts/lib.sh); mutter and sway choose their own.
DESKTOP_SWAY_USER=${DESKTOP_SWAY_USER:-daywane-e2e}
DESKTOP_TIMEOUT=${DESKTOP_TIMEOUT:-30}
DESKTOP_SWAY_BAR_HEIGHT=26

DESKTOP=
DESKTOP_DIR=
DESKTOP_PIDS=()
DESKTOP_ENV=()
DESKTOP_SAVED_ENV=()
DESKTOP_DRIVER_IN= DESKTOP_DRIVER_OUT= DESKTOP_REPLY=
DESKTOP_SERVER_PID= DESKTOP_X_NUMBER= DESKTOP_OUTER_DISPLAY=
DESKTOP_EXPORTS=(DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
    DBUS_SYSTEM_BUS_ADDRESS SWAYSOCK DAYWANE_DESKTOP_TAG DAYWANE_FRONT_END)

desktop_log() { echo "desktop[$DESKTOP]: $*" >&2; }

# --- processes --------------------------------------------------------------

# Waits up to DESKTOP_TIMEOUT seconds for CMD, a step of a start, and says
# which step did not come; gives up at once when the desktop's server (the
# X server or the compositor) has ended.
desktop_await() {
    local deadline=$((SECONDS + DESKTOP_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        if [ -n "$DESKTOP_SERVER_PID" ] && ! desktop_alive "$DESKTOP_SERVER_PID"; then
            desktop_log "the server ended while waiting for: $*"
            return 1
        fi
        ((SECONDS < deadline)) || {
            desktop_log "gave up waiting for: $*"
            return 1
        }
        sleep 0.05
    done
}

# Starts CMD in the background in the desktop's environment, its output in
# DESKTOP_DIR/NAME.log, and keeps its pid for desktop_stop (also in
# DESKTOP_LAST_PID). A simple command put in the background is forked and
# exec'd at once, so $! is the program itself, not a shell in between whose
# end would leave the program running.
desktop_spawn() {
    local name=$1
    shift
    env "${DESKTOP_ENV[@]}" "$@" >"$DESKTOP_DIR/$name.log" 2>&1 </dev/null &
    DESKTOP_LAST_PID=$!
    DESKTOP_PIDS+=("$DESKTOP_LAST_PID")
}

# Running, as opposed to exited: a zombie not yet reaped is gone (this
# machine's init is slow to reap orphans).
desktop_alive() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ]
}

# TERM, then KILL after 5 s; reaps it when it is our child. Fails when it
# needed the KILL.
desktop_end_pid() {
    local pid=$1 status=0
    if desktop_alive "$pid"; then
        kill -TERM "$pid" 2>/dev/null
        wait_until 5 eval '! desktop_alive '"$pid"
        if desktop_alive "$pid"; then
            desktop_log "pid $pid ($(desktop_command "$pid")) ignored TERM; killing it"
            kill -KILL "$pid" 2>/dev/null
            status=1
        fi
    fi
    wait "$pid" 2>/dev/null
    return $status
}

# The pid in the lock file of X display number N, if there is one.
desktop_lock_pid() {
    tr -cd '0-9' 2>/dev/null <"/tmp/.X$1-lock"
}

desktop_command() {
    tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | cut -c1-80
}

# Every process started for this desktop carries DAYWANE_DESKTOP_TAG in its
# environment, also those a bus activated, a compositor spawned, or a test
# started (the gadget); this lists the ones still running, never the caller
# or its parents.
desktop_tagged_pids() {
    local tag=$1 pid ancestors=" " p=$BASHPID
    while [ -n "$p" ] && [ "$p" -gt 1 ]; do
        ancestors+="$p "
        p=$(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null | cut -d' ' -f2)
    done
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [[ $ancestors == *" $pid "* ]] && continue
        grep -qszxF "DAYWANE_DESKTOP_TAG=$tag" "/proc/$pid/environ" && desktop_alive "$pid" &&
            echo "$pid"
    done
}

# The caller's values of the variables a desktop sets, put back at the stop;
# none of them may leak into the desktop (scripts/test has a DISPLAY of its
# own, for instance).
desktop_save_env() {
    local name
    DESKTOP_SAVED_ENV=()
    for name in "${DESKTOP_EXPORTS[@]}"; do
        [ -n "${!name+set}" ] && DESKTOP_SAVED_ENV+=("$name=${!name}")
        unset "$name"
    done
}

desktop_restore_env() {
    local name entry
    for name in "${DESKTOP_EXPORTS[@]}"; do unset "$name"; done
    for entry in "${DESKTOP_SAVED_ENV[@]}"; do export "${entry?}"; done
    DESKTOP_SAVED_ENV=()
}

# --- buses, X, drivers ------------------------------------------------------

# A private dbus-daemon on socket PATH: tray hosts, the compositors' D-Bus
# interfaces and settings daemons must not meet another session's. The
# session bus's configuration serves for GNOME Shell's stand-in system bus
# too: the shell only needs its calls to logind, polkit and the rest to
# fail at once rather than hang.
desktop_bus() {
    start_bus_daemon "$2" "$DESKTOP_DIR/$1.log" --session "${DESKTOP_ENV[@]}" || return 1
    DESKTOP_PIDS+=("$BUS_PID")
    BUS_PID=
}

desktop_session_bus() {
    desktop_bus session-bus "$DESKTOP_DIR/bus" || return 1
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$DESKTOP_DIR/bus
    DESKTOP_ENV+=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
}

desktop_bus_has() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

desktop_selection_owned() {
    "$DESKTOP_TOOLS/selection-owner" "$1" >/dev/null 2>&1
}

# Starts a line driver (input_commands.h's protocol) on two fifos and waits
# for its "ready"; the rest of that line goes to DESKTOP_REPLY.
desktop_driver_start() {
    local in=$DESKTOP_DIR/driver.in out=$DESKTOP_DIR/driver.out line
    [ -x "$1" ] || {
        desktop_log "$1 is not built (its libraries were missing when the tree was configured)"
        return 1
    }
    mkfifo "$in" "$out" || return 1
    env "${DESKTOP_ENV[@]}" "$@" <"$in" >"$out" 2>"$DESKTOP_DIR/driver.log" &
    DESKTOP_PIDS+=("$!")
    exec {DESKTOP_DRIVER_IN}>"$in" {DESKTOP_DRIVER_OUT}<"$out"
    IFS= read -r -t 20 -u "$DESKTOP_DRIVER_OUT" line
    case $line in
    ready | "ready "*) DESKTOP_REPLY=${line#ready} DESKTOP_REPLY=${DESKTOP_REPLY# } ;;
    *)
        desktop_log "the input driver did not start: $line $(cat "$DESKTOP_DIR/driver.log")"
        return 1
        ;;
    esac
}

desktop_driver_stop() {
    [ -n "$DESKTOP_DRIVER_IN" ] && exec {DESKTOP_DRIVER_IN}>&-
    [ -n "$DESKTOP_DRIVER_OUT" ] && exec {DESKTOP_DRIVER_OUT}<&-
    DESKTOP_DRIVER_IN= DESKTOP_DRIVER_OUT=
}

# Sends one command line to the driver; what follows "ok" goes to
# DESKTOP_REPLY. Fails, saying the driver's reason, on anything else.
desktop_driver_do() {
    local line
    [ -n "$DESKTOP_DRIVER_IN" ] || { desktop_log "no input driver"; return 1; }
    printf '%s\n' "${*//$'\n'/ }" >&"$DESKTOP_DRIVER_IN" &&
        IFS= read -r -t 20 -u "$DESKTOP_DRIVER_OUT" line || {
        desktop_log "the input driver is gone, at: $*"
        return 1
    }
    case $line in
    ok) DESKTOP_REPLY= ;;
    "ok "*) DESKTOP_REPLY=${line#ok } ;;
    *)
        DESKTOP_REPLY=${line#err }
        desktop_log "$(cut -c1-60 <<<"$*"): $DESKTOP_REPLY"
        return 1
        ;;
    esac
}

# Xvfb on the first free display number from E2E_FIRST_DISPLAY; the
# desktop ends it.
desktop_xvfb() {
    start_xvfb "${DESKTOP_WIDTH}x${DESKTOP_HEIGHT}x24" "$DESKTOP_DIR/xvfb.log" || return 1
    DESKTOP_PIDS+=("$XVFB_PID")
    DESKTOP_SERVER_PID=$XVFB_PID XVFB_PID=
}

# --- openbox ----------------------------------------------------------------

desktop_openbox_start() {
    desktop_xvfb && desktop_session_bus || return 1
    start_window_manager "$DESKTOP_DIR/openbox.log" "${DESKTOP_ENV[@]}" || return 1
    DESKTOP_PIDS+=("$WM_PID")
    WM_PID=
    desktop_spawn trayer trayer --edge bottom --align right --widthtype pixel --width 160 \
        --height 24 --SetDockType true
    desktop_await desktop_selection_owned _NET_SYSTEM_TRAY_S0 &&
        desktop_await desktop_x_panel
}

# --- xfce -------------------------------------------------------------------

# One top panel holding only the notification area: no first-run dialog,
# and nothing that needs the rest of Xfce.
desktop_xfce_panel_config() {
    local dir=$DESKTOP_DIR/home/.config/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$dir"
    cat >"$dir/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
EOF
}

desktop_xfwm4_ready() {
    local wm
    wm=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
    [ -n "$wm" ] && xprop -id "$wm" _NET_WM_NAME 2>/dev/null | grep -q Xfwm4
}

desktop_xfce_start() {
    desktop_xfce_panel_config
    # xfconfd, which both read their settings from, is started by the bus.
    desktop_xvfb && desktop_session_bus || return 1
    desktop_spawn xfwm4 xfwm4
    desktop_await desktop_xfwm4_ready || return 1
    desktop_spawn panel xfce4-panel
    desktop_await desktop_selection_owned _NET_SYSTEM_TRAY_S0 &&
        desktop_await desktop_selection_owned _NET_WM_CM_S0 &&
        desktop_await desktop_x_panel
}

# --- gnome-shell and mutter -------------------------------------------------

GNOME_APPINDICATOR=ubuntu-appindicators@ubuntu.com

# Settings written before the compositor starts, so that it reads them at
# once: no animations (the overview closes at once), no hot corner, no idle
# blanking or lock (a long test would find a shield over the screen), no
# banners; for the shell the AppIndicator extension, the tray.
desktop_gnome_settings() {
    local set=(env "${DESKTOP_ENV[@]}" gsettings set)
    "${set[@]}" org.gnome.desktop.interface enable-animations false &&
        "${set[@]}" org.gnome.desktop.interface enable-hot-corners false &&
        "${set[@]}" org.gnome.desktop.notifications show-banners false &&
        "${set[@]}" org.gnome.desktop.session idle-delay 0 &&
        "${set[@]}" org.gnome.desktop.screensaver lock-enabled false || return 1
    [ "$DESKTOP" = gnome-shell ] || return 0
    "${set[@]}" org.gnome.shell enabled-extensions "['$GNOME_APPINDICATOR']" &&
        "${set[@]}" org.gnome.shell welcome-dialog-last-shown-version '999'
}

# The compositor logs the X display it reserved for Xwayland (it takes the
# lowest free pair itself; mutter 43 has no switch for it), before Xwayland
# runs.
desktop_gnome_display() {
    local n
    n=$(sed -n 's/.*Using public X11 display :\([0-9]*\).*/\1/p' "$DESKTOP_DIR/compositor.log" |
        head -1)
    [ -n "$n" ] && echo ":$n"
}

# Xwayland's cookie appears when Xwayland starts; asking for the display
# also starts an Xwayland the compositor keeps for the first client.
desktop_gnome_x_ready() {
    local cookie
    cookie=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
    if [ -z "$cookie" ]; then
        xprop -root >/dev/null 2>&1
        return 1
    fi
    XAUTHORITY=$cookie xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

desktop_gnome_overview_is() {
    gdbus call -e -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null |
        grep -q "<$1>"
}

# The extension's state over D-Bus: 1 is enabled and running.
desktop_gnome_extension_on() {
    gdbus call -e -d org.gnome.Shell -o /org/gnome/Shell \
        -m org.gnome.Shell.Extensions.GetExtensionInfo "$GNOME_APPINDICATOR" 2>/dev/null |
        grep -q "'state': <1.0>"
}

desktop_gnome_start() {
    local run=$DESKTOP_DIR/run cmd
    # Unsafe mode (a switch --help does not list) opens org.gnome.Shell.Eval,
    # which tells where the shell's own actors (top bar, tray icons) are.
    if [ "$DESKTOP" = gnome-shell ]; then
        cmd=(gnome-shell --wayland --headless --unsafe-mode)
    else
        cmd=(mutter --wayland --headless)
    fi
    cmd+=(--virtual-monitor "${DESKTOP_WIDTH}x$DESKTOP_HEIGHT")
    desktop_session_bus && desktop_bus system-bus "$run/system_bus" || return 1
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$run/system_bus
    DESKTOP_ENV+=(DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS")
    desktop_gnome_settings || { desktop_log "gsettings failed"; return 1; }
    # PipeWire carries the screen cast that absolute pointer motion needs.
    desktop_spawn pipewire pipewire
    wait_until 10 test -S "$run/pipewire-0" || desktop_log "PipeWire did not start"
    desktop_spawn compositor "${cmd[@]}"
    DESKTOP_SERVER_PID=$DESKTOP_LAST_PID
    desktop_await desktop_gnome_display || return 1
    export DISPLAY WAYLAND_DISPLAY
    DISPLAY=$(desktop_gnome_display)
    WAYLAND_DISPLAY=$run/$(sed -n "s/.*Using Wayland display name '\([^']*\)'.*/\1/p" \
        "$DESKTOP_DIR/compositor.log" | head -1)
    desktop_await desktop_gnome_x_ready || return 1
    export XAUTHORITY
    XAUTHORITY=$(ls "$run"/.mutter-Xwaylandauth.* | head -1)
    desktop_await desktop_bus_has org.gnome.Mutter.RemoteDesktop || return 1
    if [ "$DESKTOP" = gnome-shell ]; then
        # The shell starts in the overview, after its start-up animation;
        # hiding it earlier is undone when the animation ends.
        desktop_await desktop_bus_has org.gnome.Shell &&
            desktop_await desktop_gnome_overview_is true &&
            gdbus call -e -d org.gnome.Shell -o /org/gnome/Shell \
                -m org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive \
                '<false>' >/dev/null &&
            desktop_await desktop_gnome_overview_is false &&
            desktop_await desktop_gnome_extension_on &&
            desktop_await desktop_selection_owned _NET_SYSTEM_TRAY_S0 || return 1
    fi
    desktop_driver_start "$DESKTOP_TOOLS/mutter-driver" || return 1
    # Where the pointer starts depends on the mode; park it where nothing
    # reacts to it.
    desktop_driver_do move $((DESKTOP_WIDTH - 2)) $((DESKTOP_HEIGHT - 2))
}

desktop_gnome-shell_start() { desktop_gnome_start; }
desktop_mutter_start() { desktop_gnome_start; }

# Runs JS in the shell; its JSON result, quotes taken off a string, in
# DESKTOP_REPLY.
desktop_gnome_eval() {
    desktop_driver_do eval "$1" || return 1
    DESKTOP_REPLY=${DESKTOP_REPLY#\"} DESKTOP_REPLY=${DESKTOP_REPLY%\"}
}

# The JS for an actor's box on the screen, "X Y W H".
desktop_gnome_js_box() {
    echo "(a => { const [x, y] = a.get_transformed_position(); const [w, h] = a.get_transformed_size(); return [x, y, w, h].map(Math.round).join(' '); })($1)"
}

# --- kwin -------------------------------------------------------------------

# KWin grants its privileged interfaces per program: to the one whose
# desktop file names them, matched against Exec by the absolute path of
# /proc/PID/exe. That keeps its checks on for every other client.
desktop_kwin_grant() {
    local program=$1 key=$2 value=$3
    cat >"$DESKTOP_DIR/home/.local/share/applications/daywane-e2e-${program##*/}.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=End-to-end test driver ${program##*/}
NoDisplay=true
Exec=$(readlink -f "$program")
$key=$value
EOF
}

desktop_kwin_start() {
    mkdir -p "$DESKTOP_DIR/home/.local/share/applications"
    desktop_kwin_grant "$DESKTOP_TOOLS/kwin-screenshot" X-KDE-DBUS-Restricted-Interfaces \
        org.kde.KWin.ScreenShot2
    desktop_kwin_grant "$DESKTOP_TOOLS/kwin-fake-input" X-KDE-Wayland-Interfaces \
        org_kde_kwin_fake_input
    # The packaged binary carries a file capability (cap_sys_resource), and
    # exec of such a file fails for root here ("Operation not permitted"); a
    # plain copy has none.
    cp "$(command -v kwin_wayland)" "$DESKTOP_DIR/kwin_wayland" || return 1
    desktop_session_bus || return 1
    # KWin left alone takes the first free X display from :0 and writes no
    # lock file; xsocket-exec hands it the sockets of a number we chose.
    desktop_spawn compositor "$DESKTOP_TOOLS/xsocket-exec" "$E2E_FIRST_DISPLAY" \
        "$DESKTOP_DIR/display" "$DESKTOP_DIR/kwin_wayland" --virtual --xwayland --no-lockscreen \
        --width "$DESKTOP_WIDTH" --height "$DESKTOP_HEIGHT" --socket wayland-kwin
    DESKTOP_SERVER_PID=$DESKTOP_LAST_PID
    desktop_await test -s "$DESKTOP_DIR/display" || return 1
    export DISPLAY WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-kwin
    DISPLAY=$(cat "$DESKTOP_DIR/display")
    DESKTOP_ENV+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    desktop_await test -S "$WAYLAND_DISPLAY" &&
        desktop_await wm_announced &&
        desktop_await desktop_bus_has org.kde.KWin.ScreenShot2 &&
        desktop_driver_start "$DESKTOP_TOOLS/kwin-fake-input"
}

# --- sway -------------------------------------------------------------------

desktop_sway_user() {
    id -u "$DESKTOP_SWAY_USER" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$DESKTOP_SWAY_USER"
}

desktop_sway_start() {
    local home=$DESKTOP_DIR/home run=$DESKTOP_DIR/sway-run as_user=()
    mkdir -m 700 "$run"
    # sway refuses root; anyone else runs it as themselves.
    if [ "$(id -u)" = 0 ]; then
        desktop_sway_user || { desktop_log "cannot make the user $DESKTOP_SWAY_USER"; return 1; }
        chown "$DESKTOP_SWAY_USER:" "$run" "$home"
        as_user=(setpriv --reuid="$DESKTOP_SWAY_USER" --regid="$DESKTOP_SWAY_USER" --init-groups)
    fi
    # Xwayland starts at once ("force"), not with the first X client. The
    # exec line learns the display sway took (wlroots takes the first free
    # one from :0 and has no setting for it) and lets root's clients in;
    # the file appears once both are done.
    cat >"$DESKTOP_DIR/sway.conf" <<EOF
output HEADLESS-1 mode ${DESKTOP_WIDTH}x${DESKTOP_HEIGHT} position 0 0
xwayland force
exec sh -c 'xhost +SI:localuser:root >"$home/xhost.log" 2>&1 && echo "\$DISPLAY" >"$home/display.tmp" && mv "$home/display.tmp" "$home/display"'
EOF
    # The headless backend, no libinput devices, CPU rendering: nothing of
    # the machine's hardware is touched. sway gets a runtime folder of its
    # user's; root's clients keep theirs and reach sway's socket by its
    # absolute path.
    desktop_spawn compositor env XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${as_user[@]}" sway -c "$DESKTOP_DIR/sway.conf"
    DESKTOP_SERVER_PID=$DESKTOP_LAST_PID
    desktop_await test -s "$home/display" || return 1
    export DISPLAY WAYLAND_DISPLAY SWAYSOCK
    DISPLAY=$(cat "$home/display")
    WAYLAND_DISPLAY=$(find "$run" -maxdepth 1 -type s -name 'wayland-*' | head -1)
    SWAYSOCK=$(find "$run" -maxdepth 1 -type s -name "sway-ipc.*.$DESKTOP_SERVER_PID.sock" | head -1)
    [ -n "$WAYLAND_DISPLAY" ] && [ -n "$SWAYSOCK" ] || return 1
    DESKTOP_ENV+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK")
    desktop_await wm_announced && desktop_session_bus &&
        desktop_driver_start "$DESKTOP_TOOLS/wlr-virtual-input" && desktop_waybar
}

# waybar with nothing but its tray, along the top: the StatusNotifierWatcher
# and a host.
desktop_waybar() {
    mkdir -p "$DESKTOP_DIR/waybar"
    cat >"$DESKTOP_DIR/waybar/config" <<EOF
{
    "layer": "top",
    "position": "top",
    "height": $DESKTOP_SWAY_BAR_HEIGHT,
    "modules-left": [],
    "modules-center": [],
    "modules-right": ["tray"],
    "tray": { "icon-size": 18, "spacing": 4 }
}
EOF
    echo 'window#waybar { background: #303030; }' >"$DESKTOP_DIR/waybar/style.css"
    desktop_spawn waybar waybar -c "$DESKTOP_DIR/waybar/config" -s "$DESKTOP_DIR/waybar/style.css"
    desktop_await desktop_bus_has org.kde.StatusNotifierWatcher
}

# --- weston -----------------------------------------------------------------

# weston's headless backend runs with Xwayland, but it has no input devices
# and weston offers no protocol to make one (no virtual pointer, no fake
# input; its test protocol is only in its own test suite). Its X11 backend
# on a private Xvfb is as headless and has a seat: XTEST into that Xvfb
# reaches weston as a user's input does, and weston hands it on to its
# clients. The outer Xvfb is weston's hardware and nothing else; the
# clients' X display is weston's Xwayland.
desktop_weston_start() {
    desktop_xvfb || return 1
    DESKTOP_OUTER_DISPLAY=$DISPLAY
    cat >"$DESKTOP_DIR/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
background-color=0xff3f3f3f
EOF
    # weston takes the first free X display from :0 for Xwayland (it has no
    # setting for it) and logs which, before any client needs it.
    desktop_session_bus || return 1
    desktop_spawn compositor weston ${DESKTOP_WESTON_DEBUG:-} --backend=x11-backend.so --use-pixman \
        --width="$DESKTOP_WIDTH" --height="$DESKTOP_HEIGHT" --xwayland --socket=wayland-weston \
        --config="$DESKTOP_DIR/weston.ini"
    DESKTOP_SERVER_PID=$DESKTOP_LAST_PID
    desktop_await desktop_weston_display || return 1
    export DISPLAY WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/wayland-weston
    DISPLAY=$(desktop_weston_display)
    DESKTOP_ENV+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    # Xwayland starts with the first X client; weston's window manager is
    # up once it names its check window.
    desktop_await test -S "$WAYLAND_DISPLAY" && desktop_await wm_announced &&
        desktop_await desktop_weston_output_shown || return 1
    # The outer pointer starts in the middle of weston's window, which came
    # up under it: weston has seen no motion and holds its pointer at 0,0,
    # and a move to the middle would be no motion either. One move that
    # weston sees puts the two together.
    DISPLAY=$DESKTOP_OUTER_DISPLAY xdotool mousemove 0 0
}

desktop_weston_display() {
    local n
    n=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$DESKTOP_DIR/compositor.log" |
        head -1)
    [ -n "$n" ] && echo ":$n"
}

# weston's output, a window at the outer Xvfb's corner as large as its screen.
desktop_weston_output_shown() {
    local id
    id=$(DISPLAY=$DESKTOP_OUTER_DISPLAY xwininfo -root -children 2>/dev/null |
        awk '/"Weston Compositor/ { print $1; exit }')
    [ -n "$id" ] && [ "$(DISPLAY=$DESKTOP_OUTER_DISPLAY desktop_window_box "$id")" = \
        "0 0 $DESKTOP_WIDTH $DESKTOP_HEIGHT" ]
}

# --- pointer paths -------------------------------------------------------

# The pointer from where it is (pointer_x, pointer_y, kept up to date) to
# each X Y in turn, each an arithmetic expression: "slow" in steps of about
# 3 pixels, "jump" in one move each and a pixel more as the hand comes to
# rest. Under sway a click after a lone jump from where the menu opened to
# an item, highlighted, chose nothing; a hand never sends one motion alone.
pointer_x=0 pointer_y=0
desktop_follow() {
    local pace=$1 x y fx fy steps i
    shift
    while [ $# -ge 2 ]; do
        x=$(($1)) y=$(($2)) fx=$pointer_x fy=$pointer_y
        shift 2
        steps=1
        [ "$pace" = slow ] && steps=$((((x > fx ? x - fx : fx - x) + (y > fy ? y - fy : fy - y)) / 3 + 1))
        for ((i = 1; i <= steps; i++)); do
            desktop_input "move $((fx + (x - fx) * i / steps)) $((fy + (y - fy) * i / steps))" ||
                fail "input failed"
        done
        if [ "$pace" = jump ]; then
            desktop_input "move $((x + 1)) $y" "move $x $y" || fail "input failed"
        fi
        pointer_x=$x pointer_y=$y
    done
}

# --- the gadget's front end -------------------------------------------------

# Which of the gadget's front ends the tests run on a desktop with the layer
# shell (sway, kwin): x11 (through Xwayland, as before the Wayland front end
# came) unless DESKTOP_FRONT_END=wayland. Elsewhere the gadget chooses for
# itself, which is what those desktops test.
DESKTOP_FRONT_END=${DESKTOP_FRONT_END:-x11}

desktop_choose_front_end() {
    desktop_supports layer-shell && [ "$DESKTOP_FRONT_END" != wayland ] &&
        export DAYWANE_FRONT_END=x11
    return 0
}

# A layer surface is in no window list sway or KWin show a client, so the
# tests find the gadget where a user does: on the screen. The gadget's clock
# held by libfaketime keeps its picture still, so that what changed between
# two screenshots is what the test did.
DESKTOP_FAKETIME_LIB=
for lib in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -e "$lib" ] && DESKTOP_FAKETIME_LIB=$lib
done

# The environment that holds a program's clock at DATE TIME, for env.
desktop_held_clock() {
    echo "$1 $2" >"$DESKTOP_DIR/held-clock"
    # (The sanitizers' runtime, linked in, would rather be loaded first. Its
    # leak check at the exit, under libfaketime, ends the process with
    # "The futex facility returned an unexpected error code": the native
    # tests check leaks.)
    echo LD_PRELOAD="$DESKTOP_FAKETIME_LIB" FAKETIME_TIMESTAMP_FILE="$DESKTOP_DIR/held-clock" \
        FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
}

# The pointer where it changes nothing and shows on no test's spot: the
# screen's bottom-right corner, off the panels.
desktop_park_pointer() {
    desktop_input "move $((DESKTOP_WIDTH - 4)) $((DESKTOP_HEIGHT - 4))"
}

# What differs between screenshots BEFORE and NOW (PNG files): "X Y W H
# AREA" a line for each patch of touching changed pixels, the largest
# first. A patch of its own is a pointer drawn into the screenshot, an icon
# come to a panel.
desktop_changes() {
    convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 0 \
        -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
        awk '$NF ~ /255/ { split($2, g, /[x+]/); print g[3], g[4], g[1], g[2], $4 }' | sort -k5,5nr
}

# "X Y W H" of the largest patch that changed on the screen since the
# screenshot BEFORE, at least MIN_AREA pixels (default 400, more than a
# pointer); fails when there is none. A fresh screenshot goes to NOW (a
# file of the desktop's folder unless given).
desktop_changed_box() {
    local before=$1 min=${2:-400} now=${3:-$DESKTOP_DIR/changed.png} x y w h area
    desktop_screenshot "$now" || return 1
    read -r x y w h area <<<"$(desktop_changes "$before" "$now" | head -1)"
    [ -n "$area" ] && [ "$area" -ge "$min" ] && echo "$x $y $w $h"
}

# A window that covers the whole screen, opaque: an X client through
# Xwayland made fullscreen by the compositor. Its pid in DESKTOP_COVER_PID.
DESKTOP_COVER_PID=
desktop_cover_screen() {
    local id
    xclock -norender -bg '#202020' -fg '#202020' -hd '#202020' -hl '#202020' -update 3600 \
        -geometry 200x200+100+100 >/dev/null 2>&1 &
    DESKTOP_COVER_PID=$!
    wait_until 10 eval 'id=$(xdotool search --onlyvisible --pid '"$DESKTOP_COVER_PID"' 2>/dev/null | head -1); [ -n "$id" ]' ||
        return 1
    case $DESKTOP in
    sway) swaymsg "[id=$((id))] fullscreen enable" >/dev/null ;;
    *) wmctrl -i -r "$id" -b add,fullscreen ;;
    esac || return 1
    wait_until 10 eval '[ "$(desktop_window_box '"$id"')" = "0 0 $DESKTOP_WIDTH $DESKTOP_HEIGHT" ]'
}

desktop_uncover_screen() {
    [ -n "$DESKTOP_COVER_PID" ] && stop_processes "$DESKTOP_COVER_PID"
    DESKTOP_COVER_PID=
}

# --- the interface ----------------------------------------------------------

desktop_start() {
    local name=$1 known=" ${DESKTOP_NAMES[*]} "
    [[ $known == *" $name "* ]] || {
        echo "desktop_start: one of ${DESKTOP_NAMES[*]}" >&2
        return 2
    }
    [ -z "$DESKTOP" ] || {
        echo "desktop_start: $DESKTOP is running" >&2
        return 1
    }
    DESKTOP=$name
    DESKTOP_DIR=$(mktemp -d "/tmp/daywane-$name.XXXXXX")
    chmod 755 "$DESKTOP_DIR" # sway's user reads its configuration here
    mkdir -p "$DESKTOP_DIR/home" && mkdir -m 700 "$DESKTOP_DIR/run"
    DESKTOP_PIDS=() DESKTOP_SERVER_PID= DESKTOP_X_NUMBER=
    desktop_save_env
    export DAYWANE_DESKTOP_TAG=$DESKTOP_DIR XDG_RUNTIME_DIR=$DESKTOP_DIR/run
    # A home of the desktop's own for all its processes, bus-activated ones
    # too (dconf and xfconfd would otherwise write into the caller's). No
    # accessibility bridge: GTK programs would start a bus each for nothing.
    local home=$DESKTOP_DIR/home
    DESKTOP_ENV=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" NO_AT_BRIDGE=1)
    "desktop_${name}_start" && desktop_choose_front_end
    local started=$?
    DESKTOP_X_NUMBER=${DISPLAY:-}
    DESKTOP_X_NUMBER=${DESKTOP_X_NUMBER#:}
    if [ $started -ne 0 ]; then
        desktop_log "did not start; its logs are in $DESKTOP_DIR"
        DESKTOP_KEEP_DIR=1 desktop_stop
        return 1
    fi
    export DESKTOP
}

desktop_stop() {
    [ -n "$DESKTOP" ] || return 0
    local i pid status=0 left
    desktop_driver_stop
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        desktop_end_pid "${DESKTOP_PIDS[i]}" || status=1
    done
    # What a compositor or a bus started (Xwayland, dconf, xfconfd) ends by
    # itself once they are gone; given a moment, anything still running was
    # left behind, and goes now.
    wait_until 3 test -z "$(desktop_tagged_pids "$DESKTOP_DIR")"
    for pid in $(desktop_tagged_pids "$DESKTOP_DIR"); do
        desktop_log "left behind: $pid $(desktop_command "$pid")"
        desktop_end_pid "$pid"
        status=1
    done
    # KWin leaves the sockets xsocket-exec made for it; any other X server
    # that ended cleanly took its own, so a lock whose process has gone was
    # left behind. (mutter reserves the display after its public one too.)
    if [ "$DESKTOP" = kwin ] && [ -n "$DESKTOP_X_NUMBER" ] &&
        [ "$(desktop_lock_pid "$DESKTOP_X_NUMBER")" = "$DESKTOP_SERVER_PID" ]; then
        rm -f "/tmp/.X$DESKTOP_X_NUMBER-lock" "/tmp/.X11-unix/X$DESKTOP_X_NUMBER"
    fi
    local n lock_pid
    for n in $DESKTOP_X_NUMBER $([[ $DESKTOP == gnome-shell || $DESKTOP == mutter ]] &&
        [ -n "$DESKTOP_X_NUMBER" ] && echo $((DESKTOP_X_NUMBER + 1))); do
        lock_pid=$(desktop_lock_pid "$n")
        if [ -n "$lock_pid" ] && ! desktop_alive "$lock_pid"; then
            desktop_log "left behind: /tmp/.X$n-lock of the ended $lock_pid"
            rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
            status=1
        fi
    done
    desktop_restore_env
    [ -n "${DESKTOP_KEEP_DIR:-}" ] || rm -rf "$DESKTOP_DIR"
    DESKTOP= DESKTOP_DIR= DESKTOP_PIDS=() DESKTOP_ENV=() DESKTOP_SERVER_PID= DESKTOP_X_NUMBER=
    DESKTOP_OUTER_DISPLAY=
    return $status
}

# Plain X has no way in but the server's own: XTEST, through xdotool. The
# server has each event once xdotool has closed its connection (a round
# trip). Not "mousemove --sync": it waits 15 s for a pointer already there.
desktop_xtest() {
    local verb=$1 a=${2:-} b=${3:-}
    case $verb in
    move) xdotool mousemove "$a" "$b" ;;
    down) xdotool mousedown "$a" ;;
    up) xdotool mouseup "$a" ;;
    click) xdotool click "$a" ;;
    key) xdotool key "$a" ;;
    keydown) xdotool keydown "$a" ;;
    keyup) xdotool keyup "$a" ;;
    sync) : ;;
    *) return 1 ;;
    esac
}

desktop_input() {
    local command
    for command in "$@"; do
        case $DESKTOP in
        openbox | xfce)
            # shellcheck disable=SC2086 # the command's words
            desktop_xtest $command || {
                desktop_log "input failed: $command"
                return 1
            }
            ;;
        weston)
            # shellcheck disable=SC2086 # the command's words
            DISPLAY=$DESKTOP_OUTER_DISPLAY desktop_xtest $command || {
                desktop_log "input failed: $command"
                return 1
            }
            ;;
        *) desktop_driver_do "$command" || return 1 ;;
        esac
    done
}

desktop_screenshot() {
    local file
    file=$(realpath -m "$1")
    case $DESKTOP in
    openbox | xfce) import -window root "$file" ;;
    gnome-shell) desktop_driver_do shot "$file" ;;
    kwin) timeout 20 "$DESKTOP_TOOLS/kwin-screenshot" "$file" ;;
    sway) grim "$file" ;;
    # What weston shows is its output window's content.
    weston) DISPLAY=$DESKTOP_OUTER_DISPLAY import -window root "$file" ;;
    *) return 2 ;;
    esac
}

desktop_supports() {
    case $1:$DESKTOP in
    xembed-tray:openbox | xembed-tray:xfce | xembed-tray:gnome-shell) return 0 ;;
    sni-tray:xfce | sni-tray:gnome-shell | sni-tray:sway) return 0 ;;
    screenshot:mutter) return 1 ;;
    screenshot:*) return 0 ;;
    # sway keeps floating windows in the order they were raised and has no
    # "above" for an X11 window.
    above:sway) return 1 ;;
    # weston's X window manager knows no above state, and weston no
    # taskbar or skip-taskbar state.
    above:weston | skip-taskbar:weston) return 1 ;;
    above:*) return 0 ;;
    layer-shell:sway | layer-shell:kwin) return 0 ;;
    layer-shell:*) return 1 ;;
    compositing:openbox) return 1 ;;
    compositing:*) return 0 ;;
    # sway's X window manager rewrites _NET_WM_STATE with the few states it
    # knows, and a taskbar of its (foreign toplevels) lists every window.
    skip-taskbar:sway) return 1 ;;
    skip-taskbar:*) return 0 ;;
    xembed-tray:* | sni-tray:*) return 1 ;;
    esac
    # A misspelt feature must not pass for one the desktop lacks.
    echo "desktop_supports: no feature is called $1" >&2
    return 2
}

# "X Y W H" of X window ID on the screen; fails when it is gone.
desktop_window_box() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

desktop_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The child of the root that holds X window ID: the window manager's frame
# around it, or the window itself where there is none.
desktop_frame() {
    local id=$1 root parent
    root=$(xwininfo -root 2>/dev/null | awk '/Window id:/ { print $4 }')
    while parent=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/ { print $4 }') &&
        [ -n "$parent" ] && [ $((parent)) != $((root)) ]; do
        id=$parent
    done
    [ -n "$parent" ] && printf '0x%x\n' $((id))
}

desktop_frame_box() {
    local frame
    frame=$(desktop_frame "$1") && desktop_window_box "$frame"
}

# The viewable override-redirect windows (menus, message boxes' popups) of
# the X client that made window ID, "ID X Y W H" a line. A client's
# resources share the bits above the server's resource mask: 21 bits on
# Xvfb and Xwayland, which take 256 clients.
desktop_popups_of() {
    local client=$(($1 >> 21)) id
    xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }' | while read -r id; do
        [ $((id >> 21)) = "$client" ] || continue
        xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
            /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State: IsViewable/ { v = 1 }
            /Override Redirect State: yes/ { o = 1 }
            END { if (v && o) print id, x, y, w, h }'
    done
}

# The gadget's main window: the X window named NAME (default Daywane) that
# is not its tray icon (the icon shares the name); waits up to 20 s.
desktop_gadget_window() {
    local name=${1:-Daywane} id box
    for _ in $(seq 200); do
        for id in $(xdotool search --name "^$name\$" 2>/dev/null); do
            box=$(desktop_window_box "$id") || continue
            set -- $box
            [ "$3" -gt 64 ] && desktop_viewable "$id" && echo "$id" && return 0
        done
        sleep 0.1
    done
    return 1
}

desktop_tray_icon_box() {
    local name=${1:-Daywane} id box
    case $DESKTOP in
    openbox | xfce)
        for id in $(xdotool search --name "^$name\$" 2>/dev/null); do
            box=$(desktop_window_box "$id") || continue
            set -- $box
            [ "$3" -le 64 ] && desktop_viewable "$id" && echo "$box" && return 0
        done
        return 1
        ;;
    gnome-shell)
        # The extension files a docked XEmbed icon under
        # "appindicator-legacy:CLASS:PID", CLASS the icon window's WM_CLASS.
        desktop_gnome_eval "(() => { const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-legacy:$name:'));
            if (!k || !Main.panel.statusArea[k] || !Main.panel.statusArea[k].visible) throw new Error('no icon');
            return $(desktop_gnome_js_box "Main.panel.statusArea[k]"); })()" 2>/dev/null &&
            echo "$DESKTOP_REPLY"
        ;;
    *) return 1 ;;
    esac
}

# The boxes of the viewable top-level X windows, "X Y W H" a line; one that
# covers the whole screen is the desktop itself (mutter keeps such a guard
# window under all others).
desktop_x_boxes() {
    local id
    xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | awk -v W="$DESKTOP_WIDTH" -v H="$DESKTOP_HEIGHT" '
            /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State: IsViewable/ { v = 1 }
            END { if (v && !(x <= 0 && y <= 0 && w >= W && h >= H)) print x, y, w, h }'
    done
}

# The boxes the desktop itself covers that X does not show: the shell's
# actors, sway's bar.
desktop_panel_boxes() {
    case $DESKTOP in
    gnome-shell)
        desktop_gnome_eval "[Main.panel, ...global.get_window_actors().filter(a => a.visible)].map(a => $(desktop_gnome_js_box a)).join(',')" &&
            tr ',' '\n' <<<"$DESKTOP_REPLY"
        ;;
    sway) echo "0 0 $DESKTOP_WIDTH $DESKTOP_SWAY_BAR_HEIGHT" ;;
    esac
}

# The first point, from the bottom-right corner, at least 20 pixels from
# every window and panel.
desktop_desktop_point() {
    local boxes point
    boxes=$(desktop_x_boxes && desktop_panel_boxes) || return 1
    point=$(awk -v m=20 -v W="$DESKTOP_WIDTH" -v H="$DESKTOP_HEIGHT" '
        NF == 4 { n++; bx[n] = $1; by[n] = $2; bw[n] = $3; bh[n] = $4 }
        END {
            for (y = H - m; y > m; y -= 10)
                for (x = W - m; x > m; x -= 10) {
                    free = 1
                    for (i = 1; i <= n && free; i++)
                        if (x >= bx[i] - m && x < bx[i] + bw[i] + m && y >= by[i] - m && y < by[i] + bh[i] + m)
                            free = 0
                    if (free) { print x, y; exit }
                }
        }' <<<"$boxes")
    [ -n "$point" ] && echo "$point"
}

# The panel's X window on the plain X desktops, once it is shown: trayer's
# is of WM_CLASS instance "panel", xfce4-panel's of "xfce4-panel".
desktop_x_panel() {
    local instance=panel id
    [ "$DESKTOP" = xfce ] && instance=xfce4-panel
    for id in $(xdotool search --classname "^$instance\$" 2>/dev/null); do
        desktop_viewable "$id" && echo "$id" && return 0
    done
    return 1
}

desktop_panel_point() {
    local panel box
    case $DESKTOP in
    gnome-shell)
        # The middle of the gap between Activities and the clock.
        desktop_gnome_eval '(() => { const l = Main.panel._leftBox, c = Main.panel._centerBox;
            const [lx] = l.get_transformed_position(), [cx] = c.get_transformed_position();
            const [, h] = Main.panel.get_transformed_size();
            return [Math.round((lx + l.width + cx) / 2), Math.round(h / 2)].join(" "); })()' &&
            echo "$DESKTOP_REPLY"
        ;;
    sway) echo "$((DESKTOP_WIDTH / 4)) $((DESKTOP_SWAY_BAR_HEIGHT / 2))" ;;
    xfce | openbox)
        # The panel's far end from its icons: xfce4-panel fills its icons in
        # from the left, trayer from the right.
        panel=$(desktop_x_panel) && box=$(desktop_window_box "$panel") || return 1
        set -- $box
        if [ "$DESKTOP" = xfce ]; then
            echo "$(($1 + $3 - 10)) $(($2 + $4 / 2))"
        else
            echo "$(($1 + 10)) $(($2 + $4 / 2))"
        fi
        ;;
    *) return 1 ;;
    esac
}

desktop_close_window() {
    case $DESKTOP in
    # sway's X window manager ignores _NET_CLOSE_WINDOW; its own kill sends
    # WM_DELETE_WINDOW.
    sway) swaymsg "[id=$(($1))] kill" >/dev/null ;;
    # weston's close is the button of the frame it draws, which sends
    # WM_DELETE_WINDOW; an undecorated window is asked the same way.
    weston) "$DESKTOP_TOOLS/close-request" "$1" ;;
    *) wmctrl -i -c "$1" ;;
    esac
}
