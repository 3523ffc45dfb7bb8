# Sourced by what runs the Windows program under wine (the tests, the
# benchmarks): wine quiet, without its .NET and HTML engines, and without
# its menu builder, which would otherwise write menu entries and icons into
# the home folder (~/.local/share/applications/wine, ~/.local/share/icons)
# whenever an installer makes a shortcut. Both as the environment of every
# wine process and in the prefix's registry, so that no process of the
# prefix runs it, whatever its environment.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Makes the wine prefix $1 (no display needed) with the menu builder off.
make_wine_prefix() {
  local prefix=$1
  mkdir -p "$(dirname "$prefix")"
  DISPLAY= WINEPREFIX="$prefix" wineboot --init >/dev/null 2>&1 || return 1
  WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f \
    >/dev/null 2>&1 || return 1
  WINEPREFIX="$prefix" wineserver -w
}
