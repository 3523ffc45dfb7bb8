#!/usr/bin/env bash
# Gives every member of a .deb (an ar archive) the mode 100644, as dpkg-deb
# writes them. CPack takes these modes from the files it has just made, so
# from the umask of whoever makes the package.
#   normalise_deb.sh FILE.deb
set -euo pipefail
deb=$1
size=$(stat -c %s "$deb")
[ "$(head -c 7 "$deb")" = '!<arch>' ] || { echo "$deb: not an ar archive" >&2; exit 1; }
offset=8
while [ "$offset" -lt "$size" ]; do
  # A member's header: name 16, time 12, owner 6, group 6, mode 8, size 10, "`\n".
  header=$(dd if="$deb" bs=1 skip="$offset" count=59 status=none)
  [ "${header:58:1}" = '`' ] || { echo "$deb: no member header at byte $offset" >&2; exit 1; }
  length=${header:48:10}
  length=$((10#${length// /}))
  printf '100644  ' | dd of="$deb" bs=1 seek=$((offset + 40)) conv=notrunc status=none
  offset=$((offset + 60 + length + length % 2))
done
