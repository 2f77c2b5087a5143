#!/usr/bin/env bash
# The README as a new user tries it: its command-line section shows
# cratewright-pack's --help word for word, and its examples, run one after the
# other in the same folder as they stand, each build a package.
# The other tools' --help it shows word for word too, and the project file it
# shows is the one its --project example builds from. Each code in the check's
# table has its meaning for the check's page.
# Arguments: cratewright-pack, the README, then the other tools.
set -euo pipefail
program=$(realpath "$1") readme_path=$2
others=("${@:3}")
failures=0

readme=$(<"$readme_path")
for tool in "$program" "${others[@]}"; do
  help=$("$tool" --help)
  if [[ "$readme" != *"$help"* ]]; then
    echo "$readme_path does not hold the output of '$tool --help' as it is; paste it again:"
    echo "$help"
    failures=$((failures + 1))
  fi
done

# ~/mapping as the examples expect it: a compiled map with no lumps but its
# entities, and a screenshot.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/mapping/maps"
python3 - "$home/mapping/maps/crate_yard.bsp" <<'PY'
import struct, sys
entities = b'{\n"classname" "worldspawn"\n}\n\0'
header = b"IBSP" + struct.pack("<i", 46) + struct.pack("<ii", 8 + 17 * 8, len(entities)) + bytes(16 * 8)
open(sys.argv[1], "wb").write(header + entities)
PY
cp "$(dirname "$0")/windows/levelshot.jpg" "$home/mapping/crate_yard.jpg"
sed -n '/^```toml$/,/^```$/{/^```/d;p}' "$readme_path" >"$home/mapping/crate_yard.cwproj"

examples=0
while IFS= read -r example; do
  examples=$((examples + 1))
  command=${example/#build\/cratewright-pack/\"\$program\"}
  if ! (HOME=$home && cd "$home" && eval "$command") >"$home/out" 2>&1; then
    echo "FAIL: example $examples stopped:"
    echo "  $example"
    sed 's/^/  /' "$home/out"
    failures=$((failures + 1))
  fi
done < <(grep -E '^build/cratewright-pack ' "$readme_path")
((examples >= 2)) || { echo "FAIL: found $examples command-line examples, expected two or more"; failures=$((failures + 1)); }
[[ -f $home/mapping/PK3/crate_yard.pk3 ]] || { echo "FAIL: the examples left no mapping/PK3/crate_yard.pk3"; failures=$((failures + 1)); }

meanings=$(dirname "$readme_path")/src/check/CodeMeanings.cpp
codes=0
while IFS= read -r code; do
  codes=$((codes + 1))
  grep -q "Meaning{\"$code\"" "$meanings" || { echo "FAIL: the README's code $code has no meaning in $meanings"; failures=$((failures + 1)); }
done < <(sed -n '/^| Code | Severity |/,/^$/p' "$readme_path" | sed -n 's/^| \([^|]*\) |.*/\1/p' | grep -o '`[a-z0-9-]*`' | tr -d '`')
((codes > 30)) || { echo "FAIL: found $codes codes in the README's table of the check's codes"; failures=$((failures + 1)); }

exit $((failures > 0))
