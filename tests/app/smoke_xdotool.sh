#!/usr/bin/env bash
# End to end, as a user at a real X server: start the program on a copy of the demo
# database, type a product line with Shift and Ctrl keys, press Save, leave through
# File > Exit, and find the line in the file.  Starts and stops its own Xvfb.
# Usage: smoke_xdotool.sh BILLORA BILLORA_CREATEDB
set -euo pipefail
program=$1
createdb=$2
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/app.log" ] && cat "$work/app.log" >&2
  exit 1
}

# The program finds its database beside itself.
cp "$program" "$work/billora"
"$createdb" --demo "$work/invoice_db.mdb" >/dev/null

# A free display: Xvfb picks it and writes its number to the pipe.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r -t 10 line <&3 || fail "Xvfb did not start"
xvfb_pid=${line#pid }
read -r -t 10 display <&3 || fail "Xvfb gave no display"
export DISPLAY=:$display

QT_QPA_PLATFORM=xcb "$work/billora" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Billora 1\.2$' | head -1) || fail "no main window"

# The Invoice page's product grid: below its rows is empty grid, a click there focuses it.
# Page positions are the window's (no window manager, so no frame).
xdotool mousemove --window "$window" 361 311 click 1
sleep 0.3
xdotool key ctrl+End Down
xdotool type --delay 20 'Tea & Biscuits (Box)'
# Ctrl+A, Ctrl+C, then Shift+Home and Ctrl+V put the same text back.
xdotool key ctrl+a ctrl+c End shift+Home ctrl+v Tab
xdotool type --delay 20 '12.5'
xdotool key Tab
xdotool type '2'
xdotool key Tab
xdotool type '20'
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while typing"
# "Save" (433, 471 of the page, 75 x 25).
xdotool mousemove --window "$window" 472 525 click 1
sleep 0.5
xdotool key alt+f
sleep 0.4
xdotool key x
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "File > Exit did not end the program (something left unsaved?)"
fi
wait "$app_pid" || fail "the program ended with status $?"
app_pid=

got=$(sqlite3 "$work/invoice_db.mdb" \
  "select Cost, Quantity, Tax from InvoiceDetails where InvoiceID = 1 and ProductName = 'Tea & Biscuits (Box)'")
[ "$got" = "125000|20000|200000" ] || fail "line in the file: '$got'"
[ "$(sqlite3 "$work/invoice_db.mdb" 'pragma integrity_check')" = ok ] || fail "integrity check"
echo "ok: the typed line was saved"
