#!/usr/bin/env bash
# The installer in a Wine prefix of its own, made fresh: a silent install
# (files, Start-menu link, the uninstall entry and the file type read back
# with reg query), a project in a folder with spaces and non-ASCII letters
# opened through its file type with a file dropped on the window that opens,
# a silent uninstall that leaves nothing of its own, and an upgrade over an
# older version installed elsewhere with a desktop shortcut, whose uninstall
# keeps the project a user left in its folder.
# Needs a display (scripts/build-windows starts Xvfb).
# Usage: installer_under_wine.sh WINE SETUP VERSION OLDER_SETUP (of version 0.99) DROP_DRIVER SOURCE_DIR
set -uo pipefail
wine=$1 setup=$2 version=$3 older_setup=$4 driver=$5 source_dir=$6
[ -n "${DISPLAY:-}" ] || { echo "FAIL no display: run under Xvfb (scripts/build-windows starts one)"; exit 1; }
source "$(dirname "$0")/../support/test_work.sh"
wineserver=$(dirname "$wine")/wineserver
# A home of its own too: Wine links the user's folders to the home's, and no
# menu entries of the user's desktop are made for the Start-menu link.
export WINEPREFIX=$work/prefix HOME=$work/home WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$HOME" "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null
trap '"$wineserver" -k; rm -rf "$work"' EXIT
# A test that runs out of time is killed outright, past any trap: the
# prefix's server and programs must not outlive it.
(while kill -0 $$ 2>/dev/null; do sleep 1; done; "$wineserver" -k; rm -rf "$work") </dev/null >/dev/null 2>&1 &
"$wine" wineboot --init </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1

run() { "$wine" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix_path() { run winepath -u "$1"; }
windows_path() { run winepath -w "$1"; }
# A value of a key, or nothing when the key or the value is not there.
value() {
  if [ -n "${2:-}" ]; then
    run reg query "$1" /v "$2" | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
  else
    run reg query "$1" /ve | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p'
  fi
}
has_key() { "$wine" reg query "$1" </dev/null >/dev/null 2>&1; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cratewright'
keys=("$uninstall_key" 'HKCU\Software\Classes\.cwproj' 'HKCU\Software\Classes\Cratewright.Project')
installed_files=$'README.txt\ncratewright-check.exe\ncratewright-pack.exe\ncratewright.exe\nuninstall.exe'

local_data=$(run cmd /c echo %LOCALAPPDATA%)
start_menu=$(unix_path "$(run cmd /c echo %APPDATA%)\\Microsoft\\Windows\\Start Menu\\Programs")
desktop=$(unix_path "$(run cmd /c echo %USERPROFILE%)\\Desktop")
default_folder="$local_data\\Programs\\Cratewright"

# What a user's prefix holds beside the program: compared after the uninstall.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}
# The uninstaller runs as a copy of itself in the temporary folder and
# returns at once: done when that copy has ended.
uninstall() {
  "$wine" "$1\\uninstall.exe" /S </dev/null >/dev/null 2>&1
  for _ in $(seq 600); do
    pgrep -f '~nsu' >/dev/null || break
    sleep 0.1
  done
}
expect_installed() {
  local folder=$1 version=$2
  [ "$(ls "$(unix_path "$folder")")" = "$installed_files" ] ||
    fail "$folder holds: $(ls "$(unix_path "$folder")" | tr '\n' ' ')"
  [ -f "$start_menu/Cratewright.lnk" ] || fail "no Start-menu entry Cratewright"
  [ "$(value "$uninstall_key" DisplayName)" = Cratewright ] || fail "no uninstall entry named Cratewright"
  [ "$(value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "the uninstall entry's version is not $version"
  [ "$(value "$uninstall_key" Publisher)" = Cratewright ] || fail "the uninstall entry names no publisher"
  [ "$(value "$uninstall_key" DisplayIcon)" = "$folder\\cratewright.exe,0" ] || fail "the uninstall entry's icon"
  [ "$(value "$uninstall_key" InstallLocation)" = "$folder" ] || fail "the uninstall entry's folder"
  [ "$(value "$uninstall_key" UninstallString)" = "\"$folder\\uninstall.exe\"" ] || fail "the uninstall command"
  [ $(($(value "$uninstall_key" EstimatedSize))) -gt 1000 ] || fail "the uninstall entry's size is not in KB"
  [ "$(value 'HKCU\Software\Classes\.cwproj')" = Cratewright.Project ] || fail ".cwproj is not registered"
  [ "$(value 'HKCU\Software\Classes\Cratewright.Project\DefaultIcon')" = "$folder\\cratewright.exe,0" ] ||
    fail "projects do not show the program's icon"
  [ "$(value 'HKCU\Software\Classes\Cratewright.Project\shell\open\command')" = "\"$folder\\cratewright.exe\" \"%1\"" ] ||
    fail "projects do not open in the window"
}
expect_uninstalled() {
  local key
  for key in "${keys[@]}"; do has_key "$key" && fail "the uninstall left $key"; done
  [ -e "$start_menu/Cratewright.lnk" ] && fail "the uninstall left the Start-menu entry"
  [ -e "$desktop/Cratewright.lnk" ] && fail "the uninstall left the desktop shortcut"
}

# A silent install, where a user's programs go.
before=$(snapshot)
"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
expect_installed "$default_folder" "$version"
[ -e "$desktop/Cratewright.lnk" ] && fail "a desktop shortcut nobody asked for"

# A project where a mapper keeps it, opened as a double-click opens it, and a
# map dropped on the window that opens.
folder="$work/Mäps ünd Prøjects"
python3 "$source_dir/tests/windows/make_sample_data.py" "$folder" || exit 1
cp "$source_dir/tests/windows/levelshot.jpg" "$folder/levelshot.jpg"
cp "$folder/maps/same_bytes.bsp" "$folder/dropped map.bsp"
project="$folder/crate yard é.cwproj"
printf 'version = 1\nwork_name = "crate_yard"\n[files]\nmap = "maps/same_bytes.bsp"\nscreenshot = "levelshot.jpg"\n' \
  >"$project"
# Wine's shell does not look in the user's own classes, which Windows' does:
# the shell's step is done here, the registered command run with the project
# in place of %1.
type=$(value 'HKCU\Software\Classes\.cwproj')
command=$(value "HKCU\\Software\\Classes\\$type\\shell\\open\\command")
program=$(sed -n 's/^"\([^"]*\)" "%1"$/\1/p' <<<"$command")
[ -n "$program" ] || fail "no command opens $type files"
"$wine" "$program" "$(windows_path "$project")" </dev/null >/dev/null 2>&1 &
window=$!
"$wine" "$driver" "Project opened: $(windows_path "$project")" "$(windows_path "$work/log.txt")" \
  "$(windows_path "$folder/dropped map.bsp")" "Work name: dropped map" </dev/null ||
  fail "the window started by the project did not open it, or took no drop"
wait "$window" || fail "the window ended with status $?"
tr -d '\r' <"$work/log.txt" >"$work/log.out"
grep -qxF "Working in \"$local_data\\Cratewright\": the program's folder \"$default_folder\" holds the system's programs." \
  "$work/log.out" || fail "the installed window does not work in the user's data folder"
grep -qxF "Work name: crate_yard" "$work/log.out" || fail "the window did not take the project's work name"

# Nothing of the installer's is left, and the window's work folder stays.
uninstall "$default_folder"
expect_uninstalled
[ -e "$(unix_path "$default_folder")" ] && fail "the uninstall left $default_folder"
[ -d "$(unix_path "$local_data\\Cratewright")" ] || fail "the uninstall took the window's work folder"
rmdir "$(unix_path "$local_data\\Cratewright")"
diff <(echo "$before") <(snapshot) >"$work/left.diff" || fail "the uninstall left: $(cat "$work/left.diff")"

# An older version installed elsewhere with a desktop shortcut, then this one
# over it without naming a folder: it replaces the older one where it is.
other='C:\Tools\Cratewright'
"$wine" "$older_setup" /S /DESKTOP "/D=$other" </dev/null >/dev/null 2>&1 || fail "the older version did not install"
[ "$(value "$uninstall_key" DisplayVersion)" = 0.99 ] || fail "the older version is not installed"
[ -f "$desktop/Cratewright.lnk" ] || fail "/DESKTOP made no desktop shortcut"
"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the upgrade failed"
expect_installed "$other" "$version"
[ -e "$(unix_path "$default_folder")" ] && fail "the upgrade installed a second copy"
[ "$(run reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' | grep -c 'Cratewright')" = 1 ] ||
  fail "more than one uninstall entry"
# A project the user keeps in the program's folder stays, and the folder with it.
cp "$project" "$(unix_path "$other")/mine.cwproj"
uninstall "$other"
expect_uninstalled
[ "$(ls -A "$(unix_path "$other")")" = mine.cwproj ] ||
  fail "the uninstall left or took: $(ls -A "$(unix_path "$other")" | tr '\n' ' ')"

[ "$failures" -eq 0 ] && echo "installed, opened a project by its file type, took a drop, upgraded and uninstalled cleanly"
exit "$((failures > 0))"
