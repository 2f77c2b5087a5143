#!/usr/bin/env bash
# cratewright.exe under Wine, driven through its real dialogs by
# drive_window.exe, against the Linux build on the same inputs: the package
# must be the same bytes, the log the same lines in the same order, and the
# project the window saved must build the same package on Linux.
# Needs a display (scripts/build-windows starts Xvfb).
# Usage: window_under_wine.sh LINUX_PACK WINE WINDOW_EXE DRIVER_EXE SOURCE_DIR [PICTURE]
# With PICTURE it also writes a picture of the window after its build there.
set -uo pipefail
linux_pack=$1 wine=$2 window=$3 driver=$4 source_dir=$5 picture=${6:-}
[ -n "${DISPLAY:-}" ] || { echo "FAIL no display: run under Xvfb (scripts/build-windows starts one)"; exit 1; }
source "$(dirname "$0")/../support/test_work.sh"
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

python3 "$source_dir/tests/windows/make_sample_data.py" "$work/data" || exit 1
# A picture the preview can show, so the log has no line about it.
cp "$source_dir/tests/windows/levelshot.jpg" "$work/data/levelshot.jpg"
touch -d @1700000000 "$work/data/levelshot.jpg"
mkdir -p "$work/app"
cp "$window" "$work/app/cratewright.exe"
export SOURCE_DATE_EPOCH=1700000000

# A game for F5: the stand-in game as quake3.exe in a folder whose name has
# spaces and letters beyond ASCII, with its own archive in baseq3.
game="$work/Game Folder Über Spät"
if [ -n "${FAKE_GAME:-}" ]; then
  mkdir -p "$game/baseq3"
  cp "$FAKE_GAME" "$game/quake3.exe"
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr("textures/base/wall.tga", "stock")' \
    "$game/baseq3/pak0.pk3"
fi

project=$work/data/same_bytes.cwproj
"$wine" "$driver" "$(windows_path "$work/app/cratewright.exe")" "$(windows_path "$work/data/maps/same_bytes.bsp")" \
  "$(windows_path "$work/data/levelshot.jpg")" "$(windows_path "$project")" "$(windows_path "$work")" \
  ${picture:+"$(windows_path "$(realpath "$picture")")"} || fail "the window did not do what it was asked"
cmp "$work/template.bin" "$source_dir/src/resources/ArenaTemplate.bin" || fail "CUSTOM 101 is not the arena template"
if [ -n "${FAKE_GAME:-}" ]; then
  # F5 installed the package and started the game on the map from its folder.
  tr -d '\r' <"$game/fake-game-record.txt" >"$work/record.txt"
  grep -qxF "folder $(windows_path "$game")" "$work/record.txt" ||
    fail "the game did not start in its own folder"
  grep -A1 -x 'argument +devmap' "$work/record.txt" | grep -qx 'argument same_bytes' || fail "the game did not open the map"
  grep -qx 'package same_bytes.pk3' "$work/record.txt" || fail "the package was not in the game's folder"
fi

# The same two builds on Linux, the second replacing what the first staged.
linux() {
  (cd "$work/data" && "$linux_pack" -C "$work/linux" -d "Same Bytes" -l 9 "$@" maps/same_bytes.bsp levelshot.jpg)
}
linux >"$work/linux-1.out" || fail "the first Linux build failed"
cp "$work/linux/PK3/same_bytes.pk3" "$work/linux-1.pk3"
linux -r --assets >"$work/linux-2.out" || fail "the second Linux build failed"
cmp "$work/linux/PK3/same_bytes.pk3" "$work/built.pk3" || fail "the packages differ"

# The package's path below the program's folder, as Windows writes it.
windows_writing() {
  sed 's:^Writing /PK3/:Writing \\PK3\\:'
}
# The window's log: the banner naming the Windows API, then the Linux builds'
# lines in the same order, the window's own words where the two differ.
tr -d '\r' <"$work/log.txt" >"$work/window.out"
sed -n 6p "$work/window.out" | grep -q '^Windows API (window, dialogs, pictures), ' ||
  fail "the banner does not name the Windows API"
{
  echo "BSP file set."
  echo "Work name: same_bytes"
  echo "Screenshot file set."
  echo "Constructed arena script."
  sed 's/; add --assets to pack them\.$/; tick "Pack custom files" to pack them./' "$work/linux-1.out" | windows_writing
  echo "Project saved: $(windows_path "$project")"
  echo "BSP file set."
  echo "Work name: same_bytes"
  echo "Screenshot file set."
  echo "Project opened: $(windows_path "$project")"
  # The window shows what the search found wanting after the "Packing" lines.
  awk '/^(Not found|Missing)/ { wanting = wanting $0 "\n"; next }
       /^Writing \/PK3\// { printf "%s", wanting } { print }' "$work/linux-2.out" | windows_writing
} >"$work/expected.out"
tail -n +8 "$work/window.out" | diff "$work/expected.out" - || fail "the window's log differs (above: expected, window)"

# Exit during the third build left a package that is whole, the second
# build's or one built again, and nothing half-written.
unzip -tq "$work/app/PK3/same_bytes.pk3" >/dev/null || fail "Exit during a build left a damaged package"
leftovers=$(find "$work/app" -type f ! -name cratewright.exe ! -path '*/output/*' ! -name same_bytes.pk3)
[ -z "$leftovers" ] || fail "Exit during a build left files behind: $leftovers"

# A project saved on Windows builds on Linux: its paths are relative to its folder.
(cd "$work/data" && "$linux_pack" -q -C "$work/linux-project" --project "$project") ||
  fail "the Linux build of the window's project failed"
cmp "$work/linux-1.pk3" "$work/linux-project/PK3/same_bytes.pk3" ||
  fail "the window's project builds another package on Linux"

[ "$failures" -eq 0 ] && echo "the window under Wine made the Linux build's packages and log"
exit "$((failures > 0))"
