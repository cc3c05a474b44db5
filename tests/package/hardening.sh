#!/bin/sh
# hardening.sh PROGRAM...: each program is a position-independent executable
# whose symbols are all bound at start (BIND_NOW) and whose relocations are
# read-only after that (GNU_RELRO), so that no lazy binding runs later.
set -u
status=0
for program in "$@"; do
  dynamic="$(readelf -d -W "$program" 2>&1)" || { echo "$program: readelf failed: $dynamic"; status=1; continue; }
  segments="$(readelf -l -W "$program" 2>&1)"
  header="$(readelf -h -W "$program" 2>&1)"
  missing=""
  echo "$dynamic" | grep -Eq '\(FLAGS\)[[:space:]].*BIND_NOW|\(FLAGS_1\)[[:space:]].*NOW' ||
    missing="$missing BIND_NOW"
  echo "$segments" | grep -q 'GNU_RELRO' || missing="$missing GNU_RELRO"
  echo "$header" | grep -Eq 'Type:[[:space:]]+DYN' || missing="$missing PIE"
  if [ -n "$missing" ]; then
    echo "$program: missing$missing"
    status=1
  else
    echo "$program: BIND_NOW GNU_RELRO PIE"
  fi
done
exit "$status"
