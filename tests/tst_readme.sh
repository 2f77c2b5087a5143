#!/usr/bin/env bash
# The documents as a new user tries them: docs/command-line.md shows each
# tool's --help word for word, exit statuses and all; the cratewright-pack
# examples of the README and of docs/command-line.md, run one after the other
# in the same folder as they stand, each build a package, the last from the
# project file docs/user-guide.md shows; docs/checking.md's table of codes and
# severities is the program's own; and every relative link in the README
# and docs/ leads to a file, and to a heading there when it names one.
# Arguments: cratewright-pack, the source folder, then the other tools.
set -euo pipefail
program=$(realpath "$1") source=$(realpath "$2")
others=("${@:3}")
readme=$source/README.md docs=$source/docs
failures=0

command_line=$(<"$docs/command-line.md")
for tool in "$program" "${others[@]}"; do
  help=$("$tool" --help)
  if [[ "$command_line" != *"$help"* ]]; then
    echo "$docs/command-line.md does not hold the output of '$tool --help' as it is; paste it again:"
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
cp "$source/tests/windows/levelshot.jpg" "$home/mapping/crate_yard.jpg"
sed -n '/^```toml$/,/^```$/{/^```/d;p}' "$docs/user-guide.md" >"$home/mapping/crate_yard.cwproj"
[[ -s $home/mapping/crate_yard.cwproj ]] || { echo "FAIL: $docs/user-guide.md shows no project file"; failures=$((failures + 1)); }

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
done < <(grep -h -E '^build/cratewright-pack ' "$readme" "$docs/command-line.md")
((examples >= 3)) || { echo "FAIL: found $examples command-line examples, expected three or more"; failures=$((failures + 1)); }
[[ -f $home/mapping/PK3/crate_yard.pk3 ]] || { echo "FAIL: the examples left no mapping/PK3/crate_yard.pk3"; failures=$((failures + 1)); }

# The check's table of codes, each code with its severity, is the program's own.
documented=$(sed -n '/^| Code | Severity |/,/^$/p' "$docs/checking.md" | tail -n +3 |
  while IFS='|' read -r _ codes severity _; do
    for code in $(grep -o '`[a-z0-9-]*`' <<<"$codes" | tr -d '`'); do echo "$code |" $severity; done
  done | sort)
if [[ "$documented" != "$("$FINDING_CODE_TABLE" | sort)" ]]; then
  echo "FAIL: the table of codes in docs/checking.md is not the program's (< the table, > the program's):"
  diff <(echo "$documented") <("$FINDING_CODE_TABLE" | sort)
  failures=$((failures + 1))
fi

# Links as GitHub shows them: a heading's anchor is its text in lower case,
# without what is neither a letter, a digit, a space, "-" nor "_", spaces
# made "-", and "-1", "-2", … after the first of the same anchor.
python3 - "$readme" "$docs"/*.md <<'PY' || failures=$((failures + 1))
import os, re, sys

def prose(text):
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.sub(r"`[^`\n]*`", "", text)

def anchors(path):
    text = re.sub(r"^```.*?^```", "", open(path, encoding="utf-8").read(), flags=re.S | re.M)
    found, seen = set(), {}
    for line in text.splitlines():
        heading = re.match(r"#{1,6} +(.*?) *$", line)
        if not heading:
            continue
        words = re.sub(r"\[([^]]*)\]\([^)]*\)", r"\1", heading.group(1)).replace("`", "").replace("**", "")
        anchor = re.sub(r"[^\w\- ]", "", words.lower()).replace(" ", "-")
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        found.add(anchor if count == 0 else f"{anchor}-{count}")
    return found

broken = 0
for document in sys.argv[1:]:
    for target in re.findall(r"\]\(([^)\s]+)\)", prose(open(document, encoding="utf-8").read())):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        file = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
        if not os.path.isfile(file):
            print(f"FAIL: {document} links to {target}, and there is no {file}")
            broken += 1
        elif anchor and (not file.endswith(".md") or anchor not in anchors(file)):
            print(f"FAIL: {document} links to {target}, and {file} has no heading of that anchor")
            broken += 1
sys.exit(broken > 0)
PY

exit $((failures > 0))
