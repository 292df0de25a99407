#!/bin/bash
# The packages as a user gets them: the Debian package unpacked into a
# temporary root, its desktop entry valid, its gadget run from the read-only
# install folder so that the settings go to the per-user file; and each
# Windows zip unpacked to a fresh folder with its gadget run under Wine.
set -u
source "$(dirname "$0")/harness.sh"
dist="$ROOT/dist"
version=$(sed -n 's/^project(Daywane VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
gadget=
e2e_init package_test '[ -n "$gadget" ] && kill $gadget 2>/dev/null'
chmod 755 "$work"  # the gadget may run as another user

deb="$dist/daywane_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb (run scripts/package)"
dpkg-deb -x "$deb" "$work/root" || fail "cannot unpack $deb"
dpkg-deb -f "$deb" Depends | grep -q libx11 || fail "no X11 dependency computed: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Recommends | grep -q fonts-ipafont-gothic || fail "the IPA fonts are not recommended"
for f in usr/bin/daywane usr/bin/daywane-snapshot usr/share/applications/daywane.desktop \
    usr/share/icons/hicolor/scalable/apps/daywane.svg usr/share/icons/hicolor/48x48/apps/daywane.png \
    usr/share/man/man1/daywane.1.gz usr/share/man/man1/daywane-snapshot.1.gz; do
    [ -e "$work/root/$f" ] || fail "the package lacks $f"
done
desktop-file-validate "$work/root/usr/share/applications/daywane.desktop" ||
    fail "the desktop entry is not valid"

e2e_x11 openbox
e2e_wine build-win32 build-win64

# The install folder must not be writable by the user running the gadget:
# as root, run it as nobody; otherwise take the write bit away.
home="$work/home"
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home"
    run_as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod a-w "$work/root/usr/bin"
    run_as_user=()
fi
"${run_as_user[@]}" env HOME="$home" XDG_CONFIG_HOME= DISPLAY="$DISPLAY" \
    "$work/root/usr/bin/daywane" >"$work/out.txt" 2>"$work/err.txt" &
gadget=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Daywane$' | head -1)
[ -n "$window" ] || fail "the installed gadget showed no window: $(cat "$work/err.txt")"
sleep 2
wmctrl -i -c "$window"
wait_for_exit "$gadget" 150
status=$?
gadget=
[ "$status" -eq 0 ] || fail "the installed gadget ended with status $status: $(cat "$work/err.txt")"
[ -f "$home/.config/daywane/daywane.ini" ] ||
    fail "no per-user settings file: $(ls -R "$home"; cat "$work/err.txt")"
[ ! -e "$work/root/usr/bin/daywane.ini" ] || fail "settings were written into the install folder"
"$work/root/usr/bin/daywane-snapshot" --output "$work/snap.png" || fail "the installed snapshot tool failed"

export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
for arch in win32 win64; do
    zip="$dist/daywane-$version-$arch.zip"
    [ -f "$zip" ] || fail "no $zip"
    folder="$work/$arch"
    mkdir -p "$folder"
    (cd "$folder" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
    for f in daywane.exe daywane-snapshot.exe README.txt; do
        [ -f "$folder/$f" ] || fail "$zip lacks $f"
    done
    export WINEPREFIX="$ROOT/build-$arch/wineprefix"
    (cd "$folder" && exec wine daywane.exe >"$work/$arch.out" 2>&1) &
    gadget=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Daywane$' | head -1)
    [ -n "$window" ] || fail "the zipped $arch gadget showed no window"
    sleep 1
    wine "$ROOT/build-$arch/tools/close-window.exe" || fail "could not ask the $arch gadget to close"
    wait_for_exit "$gadget" 150
    status=$?
    gadget=
    [ "$status" -eq 0 ] || fail "the zipped $arch gadget ended with status $status"
    [ -f "$folder/daywane.ini" ] || fail "the zipped $arch gadget wrote no settings beside it"
    wineserver -k 2>/dev/null
done
echo "package_test: passed"
