#!/bin/sh
# run_under_x.sh PROGRAM [ARGS...]: runs PROGRAM on a virtual X server (Xvfb)
# inside a D-Bus session of its own, with the accessibility bus started
# first (Qt joins a bus that is there; it does not start one). Exits 77
# (skipped) where these cannot start.
set -u
for tool in xvfb-run dbus-run-session dbus-send; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
exec env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS \
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
      echo "run_under_x: no accessibility bus; what needs one is skipped" >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"' run_under_x "$@"
