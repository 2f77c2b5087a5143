#!/usr/bin/env bash
# The Windows programs under Wine and the Linux ones, on the same inputs: the
# packages must be the same bytes at every level, with and without the map's
# custom files, and the checks must find the same things, as text and as JSON.
# Usage: same_bytes_as_linux.sh LINUX_PACK LINUX_CHECK WINE WINDOWS_PACK WINDOWS_CHECK SOURCE_DIR
set -uo pipefail
linux_pack=$1 linux_check=$2 wine=$3 windows_pack=$4 windows_check=$5 source_dir=$6
source "$(dirname "$0")/../support/test_work.sh"

python3 "$source_dir/tests/windows/make_sample_data.py" "$work/data" || exit 1
cd "$work/data"
export SOURCE_DATE_EPOCH=1700000000
for level in 1 6 9; do
  for assets in "" --assets; do
    case=level-$level${assets:+-assets}
    "$linux_pack" -q -C "$work/linux/$case" -d "Same Bytes" -l "$level" $assets maps/same_bytes.bsp levelshot.jpg ||
      fail "$case: the Linux build failed"
    # The Windows build is given its paths as a Windows user types them.
    "$wine" "$windows_pack" -q -C "..\\windows\\$case" -d "Same Bytes" -l "$level" $assets 'maps\same_bytes.bsp' \
      levelshot.jpg || fail "$case: the Windows build failed"
    cmp "$work/linux/$case/PK3/same_bytes.pk3" "$work/windows/$case/PK3/same_bytes.pk3" ||
      fail "$case: the packages differ"
  done
done
[ "$(unzip -Z1 "$work/linux/level-9-assets/PK3/same_bytes.pk3" | wc -l)" -ge 12 ] ||
  fail "the packages with custom files hold too few entries to prove anything"

# The same packages in a folder, and in one whose path is past 300 characters.
deep=deep/$(printf 'a%.0s' {1..80})/$(printf 'b%.0s' {1..80})/$(printf 'c%.0s' {1..80})/$(printf 'd%.0s' {1..80})/folder
for folder in folder "$deep"; do
  mkdir -p "$work/$folder"
  cp "$work/linux/level-1-assets/PK3/same_bytes.pk3" "$work/$folder/a_same.pk3"
  cp "$work/windows/level-9/PK3/same_bytes.pk3" "$work/$folder/b_same.pk3"
  cp broken/broken.pk3 "$work/$folder/"
done
[ "${#deep}" -gt 330 ] || fail "the deep folder is not deep"
# The Windows output with "\" (in JSON "\\") read as "/" in the folder's paths
# alone; names inside packages keep "/" on both systems.
as_linux_paths() {
  python3 -c '
import re, sys
folder = sys.argv[1]
separator = r"(?:\\\\|\\)"
pattern = separator.join(map(re.escape, folder.split("/"))) + separator
text = sys.stdin.read()
if not re.search(pattern, text): sys.exit("no path with \"\\\" in the Windows output")
sys.stdout.write(re.sub(pattern, lambda _: folder + "/", text))' "$1"
}
cd "$work"
for folder in folder "$deep"; do
  for format in "" --json; do
    case="check$format of ${folder:0:12}…"
    "$linux_check" $format "$folder" >linux.out
    linux_status=$?
    "$wine" "$windows_check" $format "$folder" | tr -d '\r' >windows.raw
    windows_status=${PIPESTATUS[0]}
    as_linux_paths "$folder" <windows.raw >windows.out || fail "$case: the Windows check printed no path in \"\\\" form"
    [ "$linux_status" -eq 1 ] || fail "$case: the Linux check did not find the damaged package"
    [ "$linux_status" -eq "$windows_status" ] || fail "$case: exit $linux_status on Linux, $windows_status on Windows"
    [ "$(grep -c 'a_same.pk3\|b_same.pk3\|broken.pk3' linux.out)" -ge 3 ] || fail "$case: packages missing on Linux"
    diff linux.out windows.out || fail "$case: the findings differ"
  done
done

[ "$failures" -eq 0 ] && echo "the Windows programs made the same bytes and findings as the Linux ones"
exit "$((failures > 0))"
