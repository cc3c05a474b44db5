#!/bin/sh
# run_with_orca.sh PROGRAM [ARGS...]: runs PROGRAM (the screen-reader walk)
# where a screen reader of its own can start: a private home, runtime and
# configuration folder (so that it never meets the user's own reader, its
# settings or its speech server), speech-dispatcher's silent dummy output,
# then a D-Bus session with the accessibility bus and a virtual X server
# (run_under_x.sh). Exits 77 (skipped), with the reason, where these cannot
# start.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
for tool in orca speech-dispatcher openbox xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
# Orca refuses to start beside another Orca of the same user, whatever its
# session; the walk never replaces the user's own.
others="$(pgrep -u "$(id -u)" -x orca 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
if [ -n "$others" ]; then
  echo "skipped: another Orca of this user runs (pid $others); Orca starts only once per user"
  exit 77
fi
private="$(mktemp -d "${TMPDIR:-/tmp}/tessarn-orca-XXXXXX")" || exit 1
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/home" "$private/config/speech-dispatcher" "$private/data" "$private/cache" \
  "$private/runtime"
chmod 700 "$private/runtime"
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n' \
  >"$private/config/speech-dispatcher/speechd.conf"
HOME="$private/home" XDG_CONFIG_HOME="$private/config" XDG_DATA_HOME="$private/data" \
  XDG_CACHE_HOME="$private/cache" XDG_RUNTIME_DIR="$private/runtime" \
  GSETTINGS_BACKEND=memory \
  sh "$here/../x11/run_under_x.sh" "$@"
