#!/usr/bin/env bash
# The set-up scripts as a user without sudo, with sudo that asks for a password,
# with sudo that does not, and as root; every outside command they call is a
# stand-in on a made-up PATH that records how it was called.
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A PATH holding the few real tools the scripts need and the stand-ins.
bin=$work/bin
mkdir "$bin"
for tool in bash env grep cut dirname; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stand_in() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1" && chmod +x "$bin/$1"; }
stand_in id 'echo "$FAKE_UID"'
stand_in dpkg-query 'case " $FAKE_MISSING " in *" ${@: -1} "*) exit 1 ;; *) echo "install ok installed" ;; esac'
stand_in apt-get 'echo "apt-get $*" >>"$CALLS"'
stand_in setpriv 'echo "setpriv $*" >>"$CALLS"'
stand_in stat 'case "$2" in %U) echo alice ;; *) echo 1000 ;; esac'
stand_in getent 'echo "alice:x:1000:1000::/home/alice:/bin/bash"'
sudo_stand_in='if [ "$*" = "-n true" ]; then exit "$FAKE_SUDO_REFUSES"; fi; echo "sudo $*" >>"$CALLS"'

# run UID SUDO(none|asks|works) SCRIPT ARGS...: runs a script on the made-up PATH.
run() {
  local uid=$1 sudo=$2 script=$3
  shift 3
  rm -f "$bin/sudo" "$work/calls"
  touch "$work/calls"
  [ "$sudo" = none ] || stand_in sudo "$sudo_stand_in"
  env -i PATH="$bin" HOME="$work" CALLS="$work/calls" FAKE_UID="$uid" FAKE_MISSING="qt6-base-dev libzip-dev wine64" \
    FAKE_SUDO_REFUSES="$([ "$sudo" = asks ] && echo 1 || echo 0)" \
    "$(command -v bash)" "$repo/scripts/$script" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

expect() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

advice="  apt-get install --no-install-recommends qt6-base-dev libzip-dev"
for sudo in none asks; do
  run 1000 "$sudo" install-deps
  expect "user, sudo $sudo: stops" 1 "$status"
  expect "user, sudo $sudo: says what is missing and what to do" \
    "Missing Debian packages: qt6-base-dev libzip-dev. Install them as root with this command, then run this one again:" \
    "$(head -n1 "$work/err")"
  expect "user, sudo $sudo: prints the command for root" "$advice" "$(tail -n1 "$work/err")"
  expect "user, sudo $sudo: installs nothing" "" "$(cat "$work/calls")"
done

run 1000 works install-deps
expect "user, sudo works: carries on" 0 "$status"
expect "user, sudo works: installs through sudo without a prompt" \
  "sudo -n apt-get update -qq|sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qt6-base-dev libzip-dev" \
  "$(paste -sd'|' "$work/calls")"

run 0 none install-deps
expect "root: carries on" 0 "$status"
expect "root: installs without sudo" \
  "apt-get update -qq|apt-get install -y -qq --no-install-recommends qt6-base-dev libzip-dev" \
  "$(paste -sd'|' "$work/calls")"

run 0 none install-deps --windows
expect "root, for Windows: installs the Windows build's packages too" \
  "apt-get update -qq|apt-get install -y -qq --no-install-recommends qt6-base-dev libzip-dev wine64" \
  "$(paste -sd'|' "$work/calls")"

run 0 none as-owner true
expect "root in a user's clone: runs the command as the owner" \
  "setpriv --reuid=1000 --regid=1000 --clear-groups env HOME=/home/alice true" "$(cat "$work/calls")"
run 1000 none as-owner bash -c "echo as myself"
expect "user: runs the command as themselves" "as myself" "$(cat "$work/out")"
expect "user: never changes user" "" "$(cat "$work/calls")"

[ "$failures" -eq 0 ] && echo "all script checks passed"
exit "$((failures > 0))"
