#!/bin/sh
# help_language.sh TESSARN: the window's --help in the locale's language, the
# translations found where the program finds them (beside it in the build
# tree, below its prefix once installed), and English where a script asks for
# the C locale.
set -u
tessarn="$1"
status=0
# run LOCALE-SETTING... ARGUMENT...
run() {
  env -u LANGUAGE -u LC_MESSAGES -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}
first="$(run LC_ALL= LANG=de_DE.UTF-8 "$tessarn" --help | head -n 1)"
[ "$first" = "Aufruf: tessarn [--dir DIR] [--version | --help]" ] ||
  { echo "FAIL: under LANG=de_DE.UTF-8 --help begins '$first'"; status=1; }
first="$(run LC_ALL=C LANG=de_DE.UTF-8 "$tessarn" --help | head -n 1)"
[ "$first" = "Usage: tessarn [--dir DIR] [--version | --help]" ] ||
  { echo "FAIL: under LC_ALL=C --help begins '$first'"; status=1; }
problem="$(run LC_ALL= LANG=de_DE.UTF-8 "$tessarn" --dir 2>&1 >/dev/null)"
[ "$problem" = "tessarn: Option '--dir' braucht einen Wert; siehe 'tessarn --help'" ] ||
  { echo "FAIL: under LANG=de_DE.UTF-8 a usage error reads '$problem'"; status=1; }
exit "$status"
