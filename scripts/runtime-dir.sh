# Sourced by scripts/run and scripts/test. Qt wants a private runtime folder
# (XDG_RUNTIME_DIR, owned by the user, mode 700) and warns at every start when the session
# has none, as under su, ssh without a login session or a container. When none is set, one of
# our own is made in the temporary folder and used; a folder of that name owned by someone
# else is left alone (and Qt's warning stays).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  trazola_runtime="${TMPDIR:-/tmp}/trazola-runtime-$(id -u)"
  if mkdir -p -m 700 "$trazola_runtime" 2>/dev/null && [ -O "$trazola_runtime" ] &&
    chmod 700 "$trazola_runtime"; then
    export XDG_RUNTIME_DIR="$trazola_runtime"
  fi
  unset trazola_runtime
fi
