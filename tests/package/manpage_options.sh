#!/bin/sh
# manpage_options.sh PROGRAM PAGE: every command and every option that
# `PROGRAM --help` and `PROGRAM COMMAND --help` name appears in the manual page
# PAGE (troff, or gzip-compressed troff), and every option the page describes
# in an entry of its own is one the program names. The help is read from the
# program as it is built, so the check follows the options as they change.
set -u
program="$1"
page="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tessarn-manpage.XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM

case "$page" in
  *.gz) gzip -dc "$page" >"$work/page" ;;
  *) cat "$page" >"$work/page" ;;
esac
# The page as words: troff's escaped hyphens and font changes undone.
sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(..//g' "$work/page" >"$work/text"

"$program" --help >"$work/help" || { echo "FAIL: $program --help failed"; exit 1; }
# The commands, from the usage lines: "  tessarn-cli buddy add NAME ..." gives "buddy add".
sed -n 's/^  [^ ]*tessarn-cli \([a-z][a-z ]*[a-z]\).*/\1/p' "$work/help" |
  sed 's/ [A-Z].*//' | sort -u >"$work/commands"
[ -s "$work/commands" ] || { echo "FAIL: no commands found in --help"; exit 1; }

status=0
has_word() {
  grep -qE -- "(^|[^a-z0-9-])$1([^a-z0-9-]|\$)" "$work/text"
}
: >"$work/all-options"
check_help() {  # label, help file
  grep -oE -- '--[a-z][a-z0-9-]*' "$2" | sort -u >"$work/options"
  cat "$work/options" >>"$work/all-options"
  while read -r option; do
    has_word "$option" || { echo "FAIL: $option ($1) is not in the manual page"; status=1; }
  done <"$work/options"
}

check_help "tessarn-cli --help" "$work/help"
while read -r command; do
  has_word "$command" || { echo "FAIL: command '$command' is not in the manual page"; status=1; }
  # shellcheck disable=SC2086
  "$program" $command --help >"$work/command-help" ||
    { echo "FAIL: $program $command --help failed"; status=1; continue; }
  check_help "$command --help" "$work/command-help"
done <"$work/commands"

# Entries of the page that describe an option: ".TP" then ".B --name ...".
awk 'prev == ".TP" && $1 ~ /^\.B/ && $2 ~ /^--[a-z]/ { print $2 } { prev = $1 }' "$work/text" |
  sed 's/[^a-z0-9-].*//' | sort -u >"$work/described"
sort -u "$work/all-options" >"$work/known"
while read -r option; do
  grep -qxF -- "$option" "$work/known" ||
    { echo "FAIL: the manual page describes $option, which tessarn-cli --help does not name"; status=1; }
done <"$work/described"

[ "$status" -eq 0 ] && echo "$(wc -l <"$work/commands") commands and $(wc -l <"$work/known") options of the help are in the manual page"
exit "$status"
