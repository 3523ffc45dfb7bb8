#!/usr/bin/env bash
# Start-up failures: without a display the program says so in one line on
# stderr; with a display but no usable font it shows the "Application Error"
# box (and the same text on stderr), and ends with exit code 1 once the box
# is closed. Either way the main window never shows.
TEST_NAME=startup_error
source "$(dirname "$0")/lib.sh"

check_no_display() {
  local what=$1 rc=0 lines
  shift
  env "$@" "$PRECHOD" >"$OUT/app.out" 2>"$OUT/app.err" </dev/null || rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1"
  lines=$(wc -l <"$OUT/app.err")
  [ "$lines" -eq 1 ] || fail "$what: $lines lines on stderr: $(cat "$OUT/app.err")"
  grep -qi "display" "$OUT/app.err" || fail "$what: the message does not name the display: $(cat "$OUT/app.err")"
  [ ! -s "$OUT/app.out" ] || fail "$what: wrote to stdout"
  echo "$what: $(cat "$OUT/app.err")"
}

check_no_display "DISPLAY unset" -u DISPLAY
# A display number on which no server runs.
check_no_display "no server" DISPLAY=:199

# A font configuration that knows no fonts: the scene's captions cannot be
# measured while the form is created.
start_xvfb
cat >"$OUT/no-fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$OUT/no-fonts</dir><cachedir>$OUT/no-fonts-cache</cachedir></fontconfig>
CONF
FONTCONFIG_FILE="$OUT/no-fonts.conf" start_app
box=$("$XCLOSE" --id-only "Application Error" 10) || fail "no error box: $(cat "$OUT/app.err")"
for _ in $(seq 100); do xwininfo -id "$box" | grep -q IsViewable && break; sleep 0.02; done
import -window "$box" "$OUT/box.png" || echo "could not take a screenshot of the error box"
expect_startup_error EFontError 'MS Sans Serif.*\.$' "font missing"

echo "PASS: start-up errors end the program with exit code 1"
