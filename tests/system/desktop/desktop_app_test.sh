#!/usr/bin/env bash
# The desktop app as a user meets it: on its own Xvfb display with openbox, a temporary home, and a
# second X client holding one of its shortcuts.
#   desktop_app_test.sh ORVANE_BINARY X11_HELPER
set -uo pipefail
app="$1"
helper="$2"

work=$(mktemp -d /tmp/orvane-desktop-test-XXXXXX)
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
in_log() { grep -qF -- "$2" "$1" 2>/dev/null; }
visible_main() { xdotool search --onlyvisible --name '^Orvane$' >/dev/null 2>&1; }
hidden_main() { ! visible_main; }
# Processes running this very binary (the web processes are other programs).
app_processes() {
  local count=0 exe
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    [[ "$exe" == "$(readlink -f "$app")" ]] && count=$((count + 1))
  done
  echo "$count"
}
use_home() {
  export HOME="$work/$1"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$HOME"
  data="$XDG_DATA_HOME/online.orvanehq.desktop"
}

# A display of our own, so other tests' key grabs and windows don't meet ours.
display_number=$((500 + RANDOM % 400))
while [[ -e /tmp/.X11-unix/X$display_number || -e /tmp/.X$display_number-lock ]]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
wait_for 10 xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
# No accessibility bus and no session bus: neither would end with the test.
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: GDK_BACKEND=x11

# --- start-up with one shortcut held by another client -------------------------------------------
use_home first
"$helper" grab ctrl+shift+v >"$work/helper.out" &
pids+=($!)
wait_for 10 in_log "$work/helper.out" GRABBED || { echo "the helper could not grab"; exit 1; }

log="$work/first.log"
"$app" >"$log" 2>&1 &
app_pid=$!
pids+=($app_pid)
check "start-up completes" wait_for 60 in_log "$log" "Orvane 0.4.3 started"
check "the main window titled Orvane is shown" wait_for 30 visible_main
check "the main page loaded and answered its first command" wait_for 60 in_log "$log" "Window main: first command"
check "the hidden copilot window waits to load its page until it is shown" \
  bash -c "! grep -qF 'Window copilot: first command' '$log'"
# A blank or unstyled window has a handful of colours; the styled shell with its text has hundreds.
painted() {
  local colours
  colours=$("$helper" shot "$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)" "$work/main.png") || return 1
  ((colours > 200))
}
check "the main window shows the styled page" wait_for 60 painted
check "the taken combination is reported" \
  grep -qE "warn.* Ctrl\+Shift\+V is already used by another app. Pick a different shortcut in AI Settings.$" "$log"

# --- the toggleMain shortcut, and a second start that brings the hidden window back -----------------
xdotool key ctrl+shift+m
check "Ctrl+Shift+M hides the main window" wait_for 10 hidden_main
timeout 30 "$app" >"$work/second.log" 2>&1
check "a second start exits 0" test $? -eq 0
check "one process remains" test "$(app_processes)" -eq 1
check "the first instance still runs" kill -0 "$app_pid"
check "the second start showed the main window" wait_for 10 visible_main
xdotool key ctrl+shift+m
check "Ctrl+Shift+M hides it again" wait_for 10 hidden_main
xdotool key ctrl+shift+m
check "Ctrl+Shift+M shows it" wait_for 10 visible_main
# NumLock is a modifier to X: the shortcut must still fire with it on.
xdotool key Num_Lock
xdotool key ctrl+shift+m
check "Ctrl+Shift+M works with NumLock on" wait_for 10 hidden_main
xdotool key Num_Lock
xdotool key ctrl+shift+m
wait_for 10 visible_main

# --- closing the main window ends the app with 0 ---------------------------------------------------
"$helper" close "$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)"
check "closing the main window ends the app" wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
wait "$app_pid"
check "closing the main window exits 0" test $? -eq 0

# --- a leftover process of this data folder is ended by the next start --------------------------------
use_home leftover
"$app" >"$work/leftover.log" 2>&1 &
leftover_pid=$!
pids+=($leftover_pid)
check "the earlier run starts" wait_for 60 in_log "$work/leftover.log" "Orvane 0.4.3 started"
# Its lock file goes away (as after a crash that left the process hanging): the next start is first.
rm -f "$data/instance.lock"
"$app" >"$work/next.log" 2>&1 &
next_pid=$!
pids+=($next_pid)
check "the next start ends the leftover" wait_for 30 bash -c "! kill -0 $leftover_pid 2>/dev/null"
check "and starts normally" wait_for 60 in_log "$work/next.log" "Orvane 0.4.3 started"
kill -TERM "$next_pid"
check "a termination request ends the app" wait_for 20 bash -c "! kill -0 $next_pid 2>/dev/null"
if kill -0 "$next_pid" 2>/dev/null; then kill -9 "$next_pid"; fi
wait "$next_pid"
check "with exit code 0" test $? -eq 0

# --- a database from a newer version stops start-up and stays untouched ----------------------------
use_home newer
mkdir -p "$data"
sqlite3 "$data/orvane.db" "CREATE TABLE kept(x); PRAGMA user_version=5;"
before=$(sha256sum "$data/orvane.db")
log="$work/newer.log"
"$app" >"$log" 2>&1 &
app_pid=$!
pids+=($app_pid)
find_box() { box=$(xdotool search --onlyvisible --name "^Orvane can't start$" 2>/dev/null | head -n1); [[ -n "$box" ]]; }
check "the message box appears" wait_for 30 find_box
check "the failure is logged" in_log "$log" \
  "Startup failed: This database was created by a newer version of Orvane. Update the app to open it."
if [[ -n "${box:-}" ]]; then
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  xdotool key --clearmodifiers Return
fi
wait_for 15 bash -c "! kill -0 $app_pid 2>/dev/null"
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAILED: Return did not dismiss the message box"
  failures=$((failures + 1))
  "$helper" close "$box"
  wait_for 10 bash -c "! kill -0 $app_pid 2>/dev/null"
fi
if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
wait "$app_pid"
check "the app exits 1 after the message box" test $? -eq 1
check "the newer database is byte for byte the same" test "$(sha256sum "$data/orvane.db")" == "$before"
check "no window was created" bash -c "! grep -q 'Orvane 0.4.3 started' '$log'"

# --- a comma-decimal locale: settings with fractions load, and a save from the page keeps them -----
# The toolkit switches the number format to the user's locale; numbers in settings.json must not follow.
use_home german
mkdir -p "$data"
# Written compact, so the indented lines checked below can only come from a save.
printf '{"copilot":{"opacity":0.5,"fontScale":1.25}}\n' >"$data/settings.json"
german_failures=$failures
log="$work/german.log"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$app" >"$log" 2>&1 &
app_pid=$!
pids+=($app_pid)
check "the German start completes" wait_for 60 in_log "$log" "Orvane 0.4.3 started"
check "the settings file with fractions is kept" test ! -e "$data/settings.corrupt.json"
check "the main page is ready" wait_for 60 in_log "$log" "Window main: first command"
# Through the page as a user does it (window coordinates of the 1180x760 main window): open AI
# Settings in the sidebar, replace the custom instructions, press "Save changes". A busy machine may
# still be drawing the page when a click lands, so the whole step is tried up to three times.
main=$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)
save_through_page() {
  xdotool mousemove --window "$main" 60 574 click 1
  sleep 2
  xdotool mousemove --window "$main" 926 306 click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "Keep it short."
  sleep 0.5
  xdotool mousemove --window "$main" 1059 75 click 1
  wait_for 10 in_log "$log" "Settings updated"
}
save_with_retries() { save_through_page || save_through_page || save_through_page; }
check "the page saved the settings" save_with_retries
check "the save kept the typed text" grep -qF '"customInstructions": "Keep it short."' "$data/settings.json"
check "the save kept opacity 0.5" grep -qF '"opacity": 0.5,' "$data/settings.json"
check "the save kept text size 1.25" grep -qF '"fontScale": 1.25,' "$data/settings.json"
kill -TERM "$app_pid"
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
wait "$app_pid" 2>/dev/null
# The next start reads the saved file as valid, too.
log="$work/german-again.log"
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$app" >"$log" 2>&1 &
app_pid=$!
pids+=($app_pid)
check "the German restart completes" wait_for 60 in_log "$log" "Orvane 0.4.3 started"
check "the saved file is still valid" test ! -e "$data/settings.corrupt.json"
kill -TERM "$app_pid"
wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
wait "$app_pid" 2>/dev/null
if ((failures > german_failures)); then
  echo "--- German start log"; cat "$work/german.log"
  echo "--- settings.json"; cat "$data/settings.json"
fi

# A session bus of its own with an unlocked, empty keyring, for the current home. The caller declares
# `local -x DBUS_SESSION_BUS_ADDRESS`, so the bus is its own.
start_keyring() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { echo "FAILED: no session bus"; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  pids+=("$(sed -n 2p <<<"$bus")")
  eval "$(printf 'orvane-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
}

# --- closing the main window while a service call is in flight -------------------------------------
# With a saved sign-in the main page asks the service for the account as it loads; the stand-in holds
# that call for 20 s. Closing the window abandons it: the app ends at once, cleanly, and says so.
in_flight_exit() {
  use_home in_flight
  local standin out="$work/in-flight-standin.out" log="$work/in-flight.log"
  standin="$(dirname "$app")/orvane-standin"
  "$standin" --port 0 >"$out" 2>&1 &
  pids+=($!)
  wait_for 10 in_log "$out" ORVANE_STANDIN_READY || { echo "FAILED: the stand-in did not start"; return 1; }
  local service
  service=$(grep -o 'http://127.0.0.1:[0-9]*' "$out" | head -n1)
  mkdir -p "$data"
  printf '{"apiBaseUrl": "%s"}\n' "$service" >"$data/settings.json"
  curl -sf -X POST "$service/dev/faults" -H 'Content-Type: application/json' \
    -d '{"path": "/api/desktop/me", "delayMs": 20000}' >/dev/null || { echo "FAILED: no fault set"; return 1; }

  # A keyring holding the sign-in.
  local -x DBUS_SESSION_BUS_ADDRESS
  start_keyring || return 1
  printf 'in-flight-test-token' | secret-tool store --label=Orvane service Orvane user device-token ||
    { echo "FAILED: the sign-in could not be saved"; return 1; }

  "$app" >"$log" 2>&1 &
  local app_pid=$!
  pids+=($app_pid)
  check "the app starts signed in" wait_for 60 in_log "$log" "Orvane 0.4.3 started"
  asked_for_account() { curl -sf "$service/dev/requests" | grep -qF '"path":"/api/desktop/me"'; }
  check "the page's account read is in flight" wait_for 60 asked_for_account
  check "its main window is shown" wait_for 30 visible_main

  local closed_at exited_at
  closed_at=$(date +%s%N)
  "$helper" close "$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)"
  wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
  exited_at=$(date +%s%N)
  if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
  wait "$app_pid"
  local code=$?
  local took_ms=$(((exited_at - closed_at) / 1000000))
  echo "closing with a call in flight: exited after ${took_ms} ms"
  check "closing with a call in flight exits 0" test "$code" -eq 0
  check "and within 2 s" test "$took_ms" -le 2000
  local file_log="$XDG_STATE_HOME/online.orvanehq.desktop/logs/orvane.log"
  check "the log shows the shutdown" in_log "$file_log" "info orvane_desktop_lib Orvane shutting down"
  check "and ends with the app stopped" bash -c "tail -n1 '$file_log' | grep -q 'info orvane_desktop_lib Orvane stopped$'"
  if ((failures)); then echo "--- in-flight exit log"; cat "$log"; fi
}
in_flight_exit

# --- what the pages store stays in the private data folder; an earlier version's is moved there -----
# Earlier versions left it to WebKit's folders named after the program. Signed out (an empty
# keyring), the main page opens on the welcome screen, and continuing without an account is saved
# in the page's localStorage.
page_state() {
  use_home page_state
  local failures_before=$failures
  local -x DBUS_SESSION_BUS_ADDRESS
  start_keyring || return 1
  local log="$work/page-state.log" saved="$data/webkit/localstorage/orvane_app_0.localstorage"
  saved_skip() { sqlite3 "$saved" "SELECT key FROM ItemTable" 2>/dev/null | grep -qx 'orvane.skipSignIn'; }
  "$app" >"$log" 2>&1 &
  local app_pid=$!
  pids+=($app_pid)
  check "the signed-out main page is ready" wait_for 60 in_log "$log" "Window main: first command"
  local main
  main=$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)
  # The welcome card's "Continue without an account" link, in window coordinates; a busy machine
  # may still be drawing the page when a click lands.
  skip_sign_in() {
    xdotool mousemove --window "$main" 823 554 click 1
    wait_for 10 saved_skip
  }
  skip_with_retries() { skip_sign_in || skip_sign_in || skip_sign_in; }
  check "continuing without an account is saved in the data folder" skip_with_retries
  check "its folders are owner-only" \
    test "$(stat -c %a "$data" "$data/webkit" "$data/webkit-cache" | tr '\n' ' ')" = "700 700 700 "
  check "nothing is kept under the program's name" test ! -e "$XDG_DATA_HOME/orvane" -a ! -e "$XDG_CACHE_HOME/orvane"
  kill -TERM "$app_pid"
  wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
  if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
  wait "$app_pid" 2>/dev/null

  # The same state where an earlier version had it, readable by others as WebKit made it.
  mv "$data/webkit" "$XDG_DATA_HOME/orvane"
  chmod 755 "$XDG_DATA_HOME/orvane"
  mkdir -p "$XDG_CACHE_HOME/orvane/WebKitCache"
  log="$work/page-state-moved.log"
  "$app" >"$log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  check "the next start completes" wait_for 60 in_log "$log" "Window main: first command"
  check "it moved the earlier state into the data folder" saved_skip
  check "the moved folder is owner-only" test "$(stat -c %a "$data/webkit")" = 700
  check "the earlier folders are gone" test ! -e "$XDG_DATA_HOME/orvane" -a ! -e "$XDG_CACHE_HOME/orvane"
  # The page read the moved state: it opens on the app, whose title bar has a close button.
  main=$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)
  close_from_title_bar() {
    xdotool mousemove --window "$main" 1158 17 click 1
    wait_for 10 bash -c "! kill -0 $app_pid 2>/dev/null"
  }
  close_with_retries() { close_from_title_bar || close_from_title_bar || close_from_title_bar; }
  check "the page opens past the welcome screen" close_with_retries
  if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
  wait "$app_pid" 2>/dev/null
  if ((failures > failures_before)); then echo "--- page state logs"; cat "$work/page-state.log" "$log"; fi
}
page_state

# --- a report exported from its page is saved where the save dialog points ---------------------------
# The web view takes no downloads: the page asks for a path with the save dialog and the app writes
# the Markdown file there. Without a session bus the account can't be read, so the shell opens.
report_export() {
  use_home report_export
  local failures_before=$failures log="$work/report-export.log" out="$work/exports/report.md"
  mkdir -p "$work/exports"
  "$app" >"$log" 2>&1 &
  local app_pid=$!
  pids+=($app_pid)
  check "the main page for the export is ready" wait_for 60 in_log "$log" "Window main: first command"
  # A report as the mock interview page stores it.
  local report='[{"id":"rep-1","sessionId":"mock-1","role":"Data Engineer","company":"Acme","interviewType":"technical",
    "createdAtMs":1767225600000,"overallScore":7,"overallAssessment":"Clear and structured.","disclaimer":"Practice only.",
    "categoryScores":[{"category":"Clarity","score":7,"rationale":"Structured"}],"strongestAnswers":[],
    "weakestAnswers":[],"improvementRoadmap":[]}]'
  sqlite3 -cmd '.timeout 5000' "$data/orvane.db" \
    "INSERT INTO career_store (key, json, updated_at_ms) VALUES ('career:reports', '$report', 0)" ||
    echo "FAILED: the report could not be stored"
  local main dialog
  main=$(xdotool search --onlyvisible --name '^Orvane$' | head -n1)
  save_dialog() { dialog=$(xdotool search --onlyvisible --name '^Save File$' 2>/dev/null | head -n1); [[ -n "$dialog" ]]; }
  # In window coordinates: "Performance Reports" in the sidebar, then "Export Report (.md)"; the
  # dialog takes the whole path in its name field. A busy machine may still be drawing the page when
  # a click lands, so the step is tried up to three times.
  export_through_page() {
    xdotool mousemove --window "$main" 83 367 click 1
    sleep 2
    xdotool mousemove --window "$main" 1047 99 click 1
    wait_for 10 save_dialog || return 1
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool key ctrl+a
    xdotool type --delay 20 "$out"
    xdotool key Return
    wait_for 10 test -s "$out"
  }
  export_with_retries() { export_through_page || export_through_page || export_through_page; }
  check "the export is saved through the save dialog" export_with_retries
  check "the saved file is the report in Markdown" \
    bash -c "head -n1 '$out' | grep -qx '# Orvane Interview Performance Report — Data Engineer (Acme)' &&
      grep -qx -- '- \*\*Clarity: 7/10\*\* — Structured' '$out'"
  check "no temporary file is left beside it" test "$(ls "$work/exports")" = report.md
  kill -TERM "$app_pid"
  wait_for 20 bash -c "! kill -0 $app_pid 2>/dev/null"
  if kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid"; fi
  wait "$app_pid" 2>/dev/null
  if ((failures > failures_before)); then echo "--- report export log"; cat "$log"; cat "$out" 2>/dev/null; fi
}
report_export

if ((failures)); then
  echo "--- first start log"; cat "$work/first.log"
  echo "--- newer database log"; cat "$work/newer.log"
  exit 1
fi
