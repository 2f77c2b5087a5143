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

mkdir -p "$work/folder"
cp "$work/linux/level-1-assets/PK3/same_bytes.pk3" "$work/folder/a_same.pk3"
cp "$work/windows/level-9/PK3/same_bytes.pk3" "$work/folder/b_same.pk3"
cp broken/broken.pk3 "$work/folder/"
cd "$work"
for format in "" --json; do
  "$linux_check" $format folder >linux.out
  linux_status=$?
  "$wine" "$windows_check" $format folder | tr -d '\r' >windows.out
  windows_status=${PIPESTATUS[0]}
  [ "$linux_status" -eq 1 ] || fail "check$format: the Linux check did not find the damaged package"
  [ "$linux_status" -eq "$windows_status" ] || fail "check$format: exit $linux_status on Linux, $windows_status on Windows"
  diff linux.out windows.out || fail "check$format: the findings differ"
done

[ "$failures" -eq 0 ] && echo "the Windows programs made the same bytes and findings as the Linux ones"
exit "$((failures > 0))"
