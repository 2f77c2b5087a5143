# What the test scripts share, sourced: a work folder that goes when the
# script ends, and failures counted as they are told.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
