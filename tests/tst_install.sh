#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, and the tree it leaves: the programs,
# which run from there; a valid desktop entry; the icon at every size the .ico
# holds; manual pages that say what --help says; the bash completions; the
# project file type; and the Debian package with its SHA256SUMS.
# Arguments: the build folder, the source folder, then the command-line tools.
set -euo pipefail
build=$1 source=$2
shift 2
icon=$source/src/resources/cratewright.ico
tools=("$@")
source "$(dirname "$0")/support/test_work.sh"
prefix=$work

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in cratewright "${tools[@]}"; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done
for tool in "${tools[@]}"; do
  "$prefix/bin/$tool" --version | grep -q '(Cratewright)' || fail "the installed $tool does not run"
done

desktop=$prefix/share/applications/cratewright.desktop
desktop-file-validate "$desktop" || fail "cratewright.desktop is not valid"
grep -qx 'Exec=cratewright %f' "$desktop" || fail "cratewright.desktop does not start cratewright with the file opened"
grep -qx 'MimeType=application/x-cratewright-project;' "$desktop" || fail "cratewright.desktop does not open projects"
# The project type, as shared-mime-info builds its database from it.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "the project type is not a valid shared-mime-info file"
grep -qx 'application/x-cratewright-project:\*.cwproj' "$prefix/share/mime/globs" ||
  fail "*.cwproj is not the project type"
grep -qx 'Icon=cratewright' "$desktop" || fail "cratewright.desktop does not name the icon"

# Every size the .ico holds, as a PNG of that size.
sizes=$(icotool --list "$icon" | sed -E 's/.*--width=([0-9]+) --height=([0-9]+).*/\1x\2/' | sort -u)
[[ -n $sizes ]] || fail "no sizes in $icon"
for size in $sizes; do
  picture=$prefix/share/icons/hicolor/$size/apps/cratewright.png
  read -r width height < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "0 0")' "$picture" 2>/dev/null || echo "0 0")
  [[ ${width}x$height == "$size" ]] || fail "icons/hicolor/$size/apps/cratewright.png is ${width}x$height, not a $size PNG"
done
installed_sizes=$(cd "$prefix/share/icons/hicolor" && echo */apps/cratewright.png | tr ' ' '\n' | cut -d/ -f1 | sort -u)
[[ $installed_sizes == "$sizes" ]] || fail "icon sizes installed: $(echo $installed_sizes), in the .ico: $(echo $sizes)"

manual=$prefix/share/man/man1
grep -q '^\.SH NAME' "$manual/cratewright.1" || fail "no manual page for cratewright"
for tool in "${tools[@]}"; do
  # Made again from the installed program's --help, the page must come out the
  # same (the date line aside): a stale page fails here.
  page=$manual/$tool.1
  extra=()
  [[ -f $source/packaging/$tool.h2m ]] && extra=(--include="$source/packaging/$tool.h2m")
  fresh=$(help2man --no-info --no-discard-stderr "${extra[@]}" "$prefix/bin/$tool" | grep -v '^\.TH')
  if [[ ! -f $page ]]; then
    fail "no manual page for $tool"
  elif [[ $(grep -v '^\.TH' "$page") != "$fresh" ]]; then
    fail "the manual page of $tool does not say what its --help says"
  fi
  completion=$prefix/share/bash-completion/completions/$tool
  if [[ ! -f $completion ]]; then
    fail "no bash completion for $tool"
  else
    bash -c 'source "$1" && complete -p "$2"' _ "$completion" "$tool" >/dev/null || fail "the completion of $tool does not load"
  fi
done

# The Debian package of the same tree, and SHA256SUMS beside it that checks it.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null) || fail "cpack made no package"
(cd "$work/package" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not check the package"
[[ $(cut -d' ' -f3- "$work/package/SHA256SUMS") == "$(cd "$work/package" && echo *.deb)" ]] ||
  fail "SHA256SUMS does not name the package alone: $(cat "$work/package/SHA256SUMS")"

((failures == 0)) && echo "The installed tree is complete."
exit $((failures > 0))
