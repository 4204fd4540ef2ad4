#!/usr/bin/env bash
# The DEB package as a user gets it: built by CPack, unpacked into a scratch root, its menu entry
# and metadata checked by the desktop's own validators, and the unpacked program run from a folder
# unrelated to this checkout.
#   package_test.sh BUILD_DIR SOURCE_DIR DESKTOP_APP_TEST X11_HELPER
set -uo pipefail
build="$1"
source="$2"
desktop_test="$3"
helper="$4"
app_id=online.orvanehq.desktop

work=$(mktemp -d /tmp/orvane-package-test-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check "what" command...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
wait_for() {  # wait_for SECONDS command...: polls until the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do ((SECONDS < deadline)) || return 1; sleep 0.2; done
}

# --- the package ----------------------------------------------------------------------------------
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAILED: CPack did not build the package"
  exit 1
fi
deb=$(ls "$work"/out/*.deb)
field() { dpkg-deb --field "$deb" "$1"; }
check "the package is orvane_0.4.3_amd64.deb" test "$(basename "$deb")" = "orvane_0.4.3_$(dpkg --print-architecture).deb"
check "its name and version" test "$(field Package) $(field Version)" = "orvane 0.4.3"
check "it names a maintainer, section and homepage" \
  test -n "$(field Maintainer)" -a -n "$(field Section)" -a -n "$(field Homepage)"
check "its description has a summary and a long text" \
  bash -c '[[ $(dpkg-deb --field "$1" Description | wc -l) -gt 2 ]]' _ "$deb"
# Read from the program's libraries, so a missing one would show here.
depends=$(field Depends)
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libpulse0 libsecret-1-0 libsqlite3-0 libcurl4 libx11-6; do
  check "it depends on $library" grep -qE "(^|, )$library( |,|$)" <<<"$depends"
done
# Removing the package must leave every user's data folder alone: no script runs at install or
# removal, only the control data is there.
check "it has no maintainer scripts" \
  test "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '/$' | sort | tr '\n' ' ')" = "./control ./md5sums "

# --- what it installs -----------------------------------------------------------------------------
icon_sizes=(16 24 32 48 64 128 256 512)
{
  echo ./usr/bin/orvane
  echo "./usr/share/applications/$app_id.desktop"
  echo ./usr/share/doc/orvane/copyright
  for size in "${icon_sizes[@]}"; do echo "./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"; done
  echo "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  echo "./usr/share/metainfo/$app_id.metainfo.xml"
} | sort >"$work/expected"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort >"$work/contents"
check "it holds exactly the program and its desktop files (no stand-in, host, tests or bench)" \
  diff -u "$work/expected" "$work/contents"

root="$work/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$share/applications/$app_id.desktop"
check "the metadata passes appstreamcli validate" \
  appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml"
entry_value() { sed -n "s/^$1=//p" "$share/applications/$app_id.desktop"; }
check "the entry starts orvane from the path and shows the app icon" \
  test "$(entry_value Exec) $(entry_value Icon)" = "orvane $app_id"
check "the metadata launches that entry" grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
  "$share/metainfo/$app_id.metainfo.xml"
png_size() { file -b "$1" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }
for size in "${icon_sizes[@]}"; do
  check "the ${size}px icon is a ${size}x$size PNG" \
    test "$(png_size "$share/icons/hicolor/${size}x$size/apps/$app_id.png")" = "${size}x$size"
done
# Anything it needs comes with it or is embedded: it names no folder of the checkout it was built in.
check "the program names neither the build nor the source folder" \
  bash -c '! grep -qaF -e "$1" -e "$2" "$3"' _ "$build" "$source" "$root/usr/bin/orvane"

# --- the unpacked program on a display, started from another folder --------------------------------
app="$root/usr/bin/orvane"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
display_number=$((500 + RANDOM % 400))
while [[ -e /tmp/.X11-unix/X$display_number || -e /tmp/.X$display_number-lock ]]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
wait_for 10 env DISPLAY=":$display_number" xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; exit 1; }
(
  cd "$elsewhere" || exit 1
  export DISPLAY=":$display_number" NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: GDK_BACKEND=x11
  export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state"
  # The icon theme finds the unpacked icons as it would find installed ones.
  export XDG_DATA_DIRS="$share:/usr/share"
  exec "$app" >"$work/app.log" 2>&1
) &
app_pid=$!
pids+=($app_pid)
main_window() { DISPLAY=":$display_number" xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -n1; }
has_main_window() { [[ -n "$(main_window)" ]]; }
check "the main window appears" wait_for 60 has_main_window
check "the main page answers its first command" wait_for 60 grep -qF "Window main: first command" "$work/app.log"
window=$(main_window)
wm_class=$(DISPLAY=":$display_number" xprop -id "${window:-0}" WM_CLASS 2>/dev/null)
# Launchers group a window under the entry whose StartupWMClass is the window's instance name.
check "the window's class instance is the entry's StartupWMClass" \
  grep -qF "WM_CLASS(STRING) = \"$(entry_value StartupWMClass)\"," <<<"$wm_class"
check "the window carries the installed icon" \
  bash -c 'DISPLAY="$1" xprop -id "$2" _NET_WM_ICON | grep -qF "Icon ("' _ ":$display_number" "${window:-0}"
kill -TERM "$app_pid" 2>/dev/null
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"

# The desktop app test on the unpacked program: start-up, single instance, shortcuts, exit paths.
(cd "$elsewhere" && bash "$desktop_test" "$app" "$helper")
check "the desktop app test passes on the unpacked program" test $? -eq 0

if ((failures)); then
  echo "--- cpack"; cat "$work/cpack.log"
  echo "--- app"; cat "$work/app.log" 2>/dev/null
  exit 1
fi
