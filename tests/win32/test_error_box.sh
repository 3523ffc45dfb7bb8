#!/usr/bin/env bash
# A start-up error under wine: the program built without its faces
# (tests/win32/NoFaces.cpp), at a density whose captions are not baked
# (110 dpi), cannot start its text engine while the form is created. The
# box is titled "Application Error", the same text goes to stderr, the form
# never shows, and the program ends with exit code 1 once the box is closed.
TEST_NAME=error_box
source "$(dirname "$0")/lib.sh"
EXE="$WIN_DIR/cross/tests/prechod-no-faces.exe"
[ -f "$EXE" ] || fail "$EXE is not built"
use_prefix own
start_desktop
set_density 110
start_app
box=$(x_window "Application Error" 60) || fail "no box titled Application Error: $(cat "$OUT/app.err")"
import -window "$box" "$OUT/box.png" 2>/dev/null || echo "could not take a screenshot of the box"
if x_window Form1 1 >/dev/null; then fail "the form shows behind the start-up error"; fi
xdotool windowactivate --sync "$box" key Return || wmctrl -c "Application Error"
wait_app 10
[ "$APP_RC" -eq 1 ] || fail "exit code $APP_RC after the start-up error, not 1"
# The C runtime writes its line ends as CR LF.
tr -d '\r' <"$OUT/app.err" >"$OUT/app.err.txt"
grep -q '^Application Error: Exception EFontError in module prechod-no-faces.exe at ' "$OUT/app.err.txt" \
  || fail "stderr does not carry the box's text: $(cat "$OUT/app.err")"
[ "$(tail -c 2 "$OUT/app.err.txt")" = "$(printf '.\n')" ] || fail "the error's text does not end in a full stop: $(cat "$OUT/app.err")"
echo "$(cat "$OUT/app.err")"
echo "PASS: a start-up error shows the Application Error box and ends with exit code 1"
