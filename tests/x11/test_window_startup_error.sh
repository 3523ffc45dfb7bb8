#!/usr/bin/env bash
# Start-up failures: without a display the program says so in one line on
# stderr; with a display but no usable font, at a density whose captions
# were not baked, it shows the "Application Error" box (and the same text on
# stderr), and ends with exit code 1 once the box is closed. Either way the
# main window never shows. So does a missing or broken text module at such a
# density.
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

# A font configuration that knows no fonts. At 96 dpi the captions are drawn
# from those baked at build time, and the story starts as ever; at a density
# that was not baked (97 dpi) the scene's captions cannot be measured while
# the form is created.
start_xvfb
cat >"$OUT/no-fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$OUT/no-fonts</dir><cachedir>$OUT/no-fonts-cache</cachedir></fontconfig>
CONF
"$RENDER_FRAME" "$OUT/t0.png" >/dev/null
FONTCONFIG_FILE="$OUT/no-fonts.conf" start_app
expect_window_equals "$OUT/t0.png" 2000
"$XCLOSE" Form1 >/dev/null
wait_app 5
[ "$APP_RC" -eq 0 ] || fail "exit code $APP_RC after a close at 96 dpi without fonts"
echo "Xft.dpi: 97" | xrdb -merge
FONTCONFIG_FILE="$OUT/no-fonts.conf" start_app
box=$("$XCLOSE" --id-only "Application Error" 10) || fail "no error box: $(cat "$OUT/app.err")"
for _ in $(seq 100); do xwininfo -id "$box" | grep -q IsViewable && break; sleep 0.02; done
import -window "$box" "$OUT/box.png" || echo "could not take a screenshot of the error box"
expect_startup_error EFontError 'MS Sans Serif.*\.$' "font missing"

# The live text engine is a module beside the program proper, opened only at
# a density that was not baked (97 dpi still). The program proper copied
# alone, or beside a file of the module's name that is no library, shows the
# error box naming that file; the fonts are all there.
alone="$OUT/alone"
mkdir -p "$alone"
cp "$BUILD_DIR/libexec/prechod/prechod" "$alone/prechod"
for case in "missing|No such file" "broken|invalid ELF header"; do
  what=${case%%|*} reason=${case#*|}
  [ "$what" = missing ] || head -c 1024 /dev/zero >"$alone/libprechod-text.so"
  start_app "$alone/prechod"
  "$XCLOSE" --id-only "Application Error" 10 >/dev/null || fail "module $what: no error box: $(cat "$OUT/app.err")"
  expect_startup_error EFontError "^Cannot load the text engine $alone/libprechod-text.so: .*$reason" "module $what"
done

echo "PASS: start-up errors end the program with exit code 1"
