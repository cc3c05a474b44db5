#!/bin/sh
# run_under_wayland.sh SEAT_MODULE PROGRAM [ARGS...]: runs PROGRAM as a native
# Wayland client of a headless weston of its own: a private XDG_RUNTIME_DIR
# (0700), a socket name of its own, and the test seat module (a keyboard and
# a pointer; keys written to $TESSARN_TEST_SEAT_KEYS are typed through the
# compositor). Exits 77 (skipped) with the reason where weston, wl-clipboard,
# Qt's Wayland plugin or the module is missing or the compositor cannot start.
set -u
seat="$1"
shift
skip() {
  echo "skipped: $*"
  exit 77
}
for tool in weston wl-paste wl-copy; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup installs it)"
done
[ -f "$seat" ] || skip "no test seat module (libweston's headers were not found at build time)"
# Qt's own plugin: without it Qt would stop the program rather than fail a test.
if [ -n "${TESSARN_QT_PLATFORMS:-}" ] && ! ls "$TESSARN_QT_PLATFORMS"/libqwayland-*.so >/dev/null 2>&1
then
  skip "Qt's Wayland plugin is not installed (Debian package qt6-wayland; scripts/setup installs it)"
fi

runtime="$(mktemp -d "${TMPDIR:-/tmp}/tessarn-wayland.XXXXXX")" || skip "no temporary folder"
chmod 700 "$runtime"
socket="tessarn-test-$$"
keys="$runtime/keys"
mkfifo "$keys"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" TESSARN_TEST_SEAT_KEYS="$keys" \
  weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
  --modules="$seat" --log="$runtime/weston.log" &
weston_pid=$!
# Ready when its socket is there (usually well under a second).
tries=0
while [ ! -S "$runtime/$socket" ]; do
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    weston_pid=""
    skip "weston could not start: $(tail -n 3 "$runtime/weston.log" 2>/dev/null | tr '\n' ' ')"
  fi
  tries=$((tries + 1))
  [ "$tries" -gt 100 ] && skip "weston did not open its socket within 10 s"
  sleep 0.1
done

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  TESSARN_TEST_SEAT_KEYS="$keys" "$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "run_under_wayland: the end of weston's log:" >&2
  tail -n 20 "$runtime/weston.log" >&2
fi
exit "$status"
