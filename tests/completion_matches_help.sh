#!/usr/bin/env bash
# The bash completion of a tool offers exactly the options its --help lists:
# an option added to one and not the other fails here.
# Arguments: the tool, its completion script.
set -euo pipefail
tool=$1 completion=$2
name=$(basename "$tool")

# "  -C, --directory DIR  ..." and "      --assets[=DIR]  ...": the option column.
from_help=$("$tool" --help | grep -oE '^ {2,}(-[A-Za-z], )?--[a-z][a-z-]*' | grep -oE -- '--?[A-Za-z][a-z-]*' | sort -u)

source "$completion"
function=$(complete -p "$name" | sed -nE 's/.* -F ([^ ]+) .*/\1/p')
COMP_WORDS=("$name" -)
COMP_CWORD=1
COMPREPLY=()
"$function"
offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort -u)

[[ $from_help == "$offered" ]] && exit 0
echo "$name: the completion and --help list different options."
echo "Only in --help:" $(comm -23 <(echo "$from_help") <(echo "$offered"))
echo "Only in the completion:" $(comm -13 <(echo "$from_help") <(echo "$offered"))
exit 1
