#!/usr/bin/env bash
# The program's exit codes and its one-line Spanish messages, without a display:
#   cli_test.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# run EXPECTED_CODE ARGS...: runs the program, keeps its standard error in $work/err.
run() {
  local want=$1
  shift
  "$program" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "trazola $* exits $got, not $want: $(cat "$work/err")"
}
run 0 --help
grep -q 'FICHERO' "$work/out" || fail "--help does not tell how to open a file"
run 2 --abrir curva.tzl
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
grep -q '^trazola: opción desconocida «--abrir»' "$work/err" || fail "$(cat "$work/err")"
run 2 --exportar curva.tzl figura.gif
grep -q 'no sé escribir' "$work/err" || fail "$(cat "$work/err")"
run 1 --exportar "$work/no-hay.tzl" "$work/figura.png"
grep -q '^trazola: El fichero seleccionado para cargar no existe' "$work/err" ||
  fail "$(cat "$work/err")"
[ ! -e "$work/figura.png" ] || fail "a picture was written for a missing pair"
run 2 $'--abrir\ncurva.tzl'
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "a newline in an option gives more than one line: $(cat "$work/err")"
run 2 "" "$work/x.tzl"
grep -q '^trazola: un nombre vacío no es un fichero' "$work/err" || fail "$(cat "$work/err")"
# Qt's options that need a display never end an export: the missing pair is told, exit 1.
run 1 -platform xcb --exportar "$work/no-hay.tzl" "$work/figura.png"
grep -q '^trazola: El fichero seleccionado para cargar no existe' "$work/err" ||
  fail "$(cat "$work/err")"
echo ok
