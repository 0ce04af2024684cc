#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop gets from it: the
# program, the menu entry (valid, opening files of the curve type), the shared-mime-info
# package and the type's icon; then, after update-mime-database and update-desktop-database on
# the installed tree, xdg-mime names the type of a curve file by its extension and by its
# first record, and TRAZOLA as the application that opens it.
#   install_test.sh BUILD_DIR
# Exits 77 (skipped) when a desktop tool is missing.
set -euo pipefail
build=$1
for tool in update-mime-database update-desktop-database xdg-mime gio desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/setup tests installs it)"
    exit 77
  fi
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
for f in bin/trazola share/applications/trazola.desktop share/mime/packages/trazola.xml \
  share/icons/hicolor/48x48/apps/trazola.png \
  share/icons/hicolor/48x48/mimetypes/application-x-trazola-curve.png \
  share/icons/hicolor/256x256/mimetypes/application-x-trazola-curve.png; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
"$prefix/bin/trazola" --version | grep -q '^trazola ' || fail "the installed program does not run"

desktop=$prefix/share/applications/trazola.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
grep -qx 'Exec=trazola %f' "$desktop" || fail "Exec does not pass the file"
grep -qx 'MimeType=application/x-trazola-curve;' "$desktop" || fail "no MimeType line"

update-mime-database "$prefix/share/mime" 2>/dev/null
grep -q '<comment xml:lang="es">Curva de TRAZOLA</comment>' \
  "$prefix/share/mime/application/x-trazola-curve.xml" || fail "no Spanish comment"
grep -q '<comment>TRAZOLA curve</comment>' \
  "$prefix/share/mime/application/x-trazola-curve.xml" || fail "no English comment"

# xdg-mime asks the desktop's own tool; GNOME's (gio) reads shared-mime-info from these
# folders only.
export XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$prefix/share XDG_CURRENT_DESKTOP=GNOME
work=$prefix/work
mkdir -p "$work"
{
  printf '\011plovetrix'
  head -c 1270 /dev/zero
} >"$work/curva.tzl"
cp "$work/curva.tzl" "$work/sin extension"
echo 'x,y' >"$work/otra.csv"
printf 'plovetrix sin su longitud' >"$work/falsa"
query() { xdg-mime query filetype "$1"; }
[ "$(query "$work/curva.tzl")" = application/x-trazola-curve ] ||
  fail "curva.tzl is $(query "$work/curva.tzl")"
[ "$(query "$work/sin extension")" = application/x-trazola-curve ] ||
  fail "the first record does not name the type: $(query "$work/sin extension")"
[ "$(query "$work/otra.csv")" != application/x-trazola-curve ] || fail "a CSV file is taken"
[ "$(query "$work/falsa")" != application/x-trazola-curve ] || fail "a text file is taken"
# A double-click opens the type with the program: the desktop's cache of the menu entries
# names trazola.desktop as the application for it (no user choice in the empty config).
update-desktop-database "$prefix/share/applications"
export XDG_CONFIG_HOME=$prefix/config
[ "$(xdg-mime query default application/x-trazola-curve)" = trazola.desktop ] ||
  fail "the type does not open with trazola.desktop: $(xdg-mime query default application/x-trazola-curve)"
echo "installed tree and file type: ok"
