#!/usr/bin/env bash
# Builds the Debian package with scripts/package and checks it without installing it: the
# files it holds, the program extracted from it (--help and a headless --exportar), lintian
# (no error), the AppStream metadata (appstreamcli, no error) and the manual pages (man renders
# them without a warning, lexgrog finds their name section).
#   package_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/runtime-dir.sh
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
scripts/package >/dev/null
debs=(build/package/trazola_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$deb" = "build/package/trazola_${version}_amd64.deb" ] || fail "$deb is not named by $version"
[ "$(dpkg-deb -f "$deb" Section)" = math ] || fail "Section is not math"
depends=$(dpkg-deb -f "$deb" Depends)
for d in qt6-translations-l10n fonts-liberation libqt6widgets6 libc6; do
  grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "a Homepage field"
dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "no maintainer address"
# No maintainer script of our own: Debian's triggers refresh the caches.
control=$(dpkg-deb -I "$deb")
for s in preinst postinst prerm postrm; do
  ! grep -qw "$s" <<<"$control" || fail "the package has a $s script"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expect=(./usr/bin/trazola ./usr/share/applications/trazola.desktop
  ./usr/share/mime/packages/trazola.xml ./usr/share/man/man1/trazola.1.gz
  ./usr/share/man/es/man1/trazola.1.gz ./usr/share/metainfo/trazola.metainfo.xml
  ./usr/share/doc/trazola/copyright ./usr/share/doc/trazola/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do
  expect+=("./usr/share/icons/hicolor/${size}x${size}/apps/trazola.png"
    "./usr/share/icons/hicolor/${size}x${size}/mimetypes/application-x-trazola-curve.png")
done
for f in "${expect[@]}"; do
  grep -qxF "$f" <<<"$contents" || fail "$f is not in the package"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/trazola
"$program" --help | grep -q 'FICHERO' || fail "the packaged program's --help"
# A plane curve pair from the file corpus (2 length bytes, the description, the companion).
seed=tests/fuzz/curvefile_corpus/seed105
length=$(od -An -tu2 -N2 "$seed" | tr -d ' ')
tail -c +3 "$seed" | head -c "$length" >"$root/c.tzl"
tail -c +$((3 + length)) "$seed" >"$root/c.~zl"
DISPLAY= QT_QPA_PLATFORM=xcb "$program" --exportar "$root/c.tzl" "$root/c.png" ||
  fail "the packaged program's --exportar"
[ "$(head -c 8 "$root/c.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "--exportar did not write a PNG"

lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports an error"

# The one warning left: the component id is the desktop file's name, not a reverse domain.
validation=$(appstreamcli validate --no-net "$root/usr/share/metainfo/trazola.metainfo.xml" || true)
grep -q '^E:' <<<"$validation" && fail "appstreamcli: $validation"
others=$(grep '^W:' <<<"$validation" | grep -v 'cid-desktopapp-is-not-rdns' || true)
[ -z "$others" ] || fail "appstreamcli: $others"

for page in man/man1 man/es/man1; do
  file=$root/usr/share/$page/trazola.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  lexgrog "$file" | grep -q '"trazola - ' || fail "lexgrog finds no name section in $page"
done
echo "package ok: $deb"
