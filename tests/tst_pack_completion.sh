#!/usr/bin/env bash
# What cratewright-pack's bash completion offers beyond its options: levels 1
# to 9, the map (.bsp) and then the screenshot (.jpg) as operands, folders for
# -C and --assets, .pk3 archives and folders for --base, project files and
# folders for --project.
# Argument: the completion script.
set -euo pipefail
source "$1"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
mkdir maps data
touch maps/dm1.bsp dm2.BSP shot.jpg shot.png notes.txt base.pk3 yard.cwproj

failures=0
# expect "what is typed, the last word being completed" "what is offered"
expect() {
  local typed="cratewright-pack $1"
  read -ra COMP_WORDS <<<"$typed"
  if [[ $typed == *' ' ]]; then COMP_WORDS+=(""); fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _cratewright_pack || true
  local offered
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ $offered != "$2 " ]]; then
    echo "FAIL: after 'cratewright-pack $1' offered '$offered', expected '$2 '"
    failures=$((failures + 1))
  fi
}

expect "-l " "1 2 3 4 5 6 7 8 9"
expect "--level = " "1 2 3 4 5 6 7 8 9"
expect "--level=" "1 2 3 4 5 6 7 8 9"
expect "" "data dm2.BSP maps"
expect "maps/" "maps/dm1.bsp"
expect "-q -n crate -l 9 " "data dm2.BSP maps"
expect "maps/dm1.bsp " "data maps shot.jpg"
expect "-C data maps/dm1.bsp " "data maps shot.jpg"
expect "--directory = data maps/dm1.bsp " "data maps shot.jpg"
expect "maps/dm1.bsp shot.jpg " ""
expect "-C " "data maps"
expect "--assets = " "data maps"
expect "--base " "base.pk3 data maps"
expect "--project " "data maps yard.cwproj"
expect "--project yard.cwproj maps/dm1.bsp " "data maps shot.jpg"
expect "-n " ""
expect "--d" "--description --directory --dry-run"

exit $((failures > 0))
