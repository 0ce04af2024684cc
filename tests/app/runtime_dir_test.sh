#!/usr/bin/env bash
# scripts/runtime-dir.sh, sourced by scripts/run and scripts/test: with no XDG_RUNTIME_DIR it
# sets a private folder of ours (the user's, mode 700), made private again when it was not; a
# runtime folder already set is kept.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/runtime-dir.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
runtimeDir() { bash -c ". '$script'; echo \"\${XDG_RUNTIME_DIR:-}\""; }

want="$tmp/trazola-runtime-$(id -u)"
got="$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" bash -c ". '$script'; echo \"\$XDG_RUNTIME_DIR\"")"
[ "$got" = "$want" ] || fail "no runtime folder set: got '$got', want '$want'"
[ "$(stat -c %a "$got")" = 700 ] || fail "mode $(stat -c %a "$got"), not 700"
chmod 755 "$got"
got="$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" bash -c ". '$script'; echo \"\$XDG_RUNTIME_DIR\"")"
[ "$got" = "$want" ] && [ "$(stat -c %a "$got")" = 700 ] || fail "not made private again"
got="$(XDG_RUNTIME_DIR=/run/user/elsewhere TMPDIR="$tmp" runtimeDir)"
[ "$got" = /run/user/elsewhere ] || fail "a runtime folder already set was replaced by '$got'"
echo "runtime folder: ok"
