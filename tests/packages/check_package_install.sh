#!/usr/bin/env bash
# Installs the packages that check_package.sh made with dpkg into an empty
# root folder: each alone, then both; and purges them: every file a package
# brings is there while it is installed, and nothing of it is left after.
# dpkg's dependency check is left out (the root holds no libraries); it runs
# as any user, owning nothing outside the build tree.
#   check_package_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
out="$build/package-install-check"
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

command -v dpkg >/dev/null || { echo "SKIP: dpkg is not installed"; exit 77; }
arch=$(dpkg --print-architecture)
deb_of() { echo "$build/package-check/${1}_${version}_${arch}.deb"; }
for p in prechod prechod-replay; do
  [ -f "$(deb_of "$p")" ] || fail "no $(deb_of "$p"): run the debian_package test first"
done

root="$out/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_here() {
  dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@" \
    >>"$out/dpkg.log" 2>&1 || { cat "$out/dpkg.log"; fail "dpkg $*"; }
}
# Everything in the root but dpkg's own bookkeeping (locks, the old status).
listing() {
  (cd "$root" && find . -mindepth 1 | sort | grep -Ev '^\./var/lib/dpkg/(lock|lock-frontend|status-old|available-old|info/format|triggers/(Lock|Unincorp))$')
}
before=$(listing)

# The files of a package, as the root has them: its folders are shared.
files_of() { dpkg-deb -c "$(deb_of "$1")" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|./|' | sort; }
expect_installed() {
  local p f
  for p in "$@"; do
    while read -r f; do
      [ -f "$root/$f" ] || fail "$p is installed but $f is not there"
    done < <(files_of "$p")
    dpkg --root="$root" -s "$p" 2>/dev/null | grep -qx 'Status: install ok installed' || fail "$p is not installed"
  done
}
expect_clean() {
  local after
  after=$(listing)
  [ "$after" = "$before" ] || fail "$1 leaves behind:
$(diff <(echo "$before") <(echo "$after") || true)"
  local status
  status=$(grep '^Package: ' "$root/var/lib/dpkg/status" || true)
  [ -z "$status" ] || fail "$1 leaves dpkg knowing $status"
}

# Cases: what is installed, in order, and the order of the purges.
cases=(
  "prechod|prechod"
  "prechod-replay|prechod-replay"
  "prechod prechod-replay|prechod prechod-replay"
  "prechod-replay prechod|prechod-replay prechod"
)
for c in "${cases[@]}"; do
  installs=${c%%|*}
  purges=${c##*|}
  for p in $installs; do
    dpkg_here --install "$(deb_of "$p")"
  done
  # shellcheck disable=SC2086
  expect_installed $installs
  for p in $purges; do
    dpkg_here --purge "$p"
  done
  expect_clean "installing $installs, purging $purges"
  echo "ok: installed $installs, purged $purges: nothing left"
done

# Removing one keeps the other whole.
dpkg_here --install "$(deb_of prechod)" "$(deb_of prechod-replay)"
dpkg_here --purge prechod
expect_installed prechod-replay
[ ! -e "$root/usr/bin/prechod" ] || fail "purging prechod leaves /usr/bin/prechod"
dpkg_here --purge prechod-replay
expect_clean "installing both, purging one after the other"
echo "PASS: each package alone and both together install all their files, and purging leaves nothing"
