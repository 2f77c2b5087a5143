#!/usr/bin/env bash
# The README's command-line section shows cratewright-pack's --help word for word.
set -euo pipefail
help=$("$1" --help)
readme=$(<"$2")
[[ "$readme" == *"$help"* ]] && exit 0
echo "$2 does not hold the output of '$1 --help' as it is; paste it again:"
echo "$help"
exit 1
