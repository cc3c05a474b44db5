#!/bin/sh
# contacts_folder.sh TESSARN TESSARN_CLI: the window (its --help) and
# tessarn-cli (buddy list --verbose) name the same contacts folder for every
# start: --dir, a "profiles" folder beside the start, XDG_DATA_HOME set,
# relative or unset, no HOME. Neither makes a folder by saying so.
set -u
window="$1"
cli="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tessarn-contacts.XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/home" "$work/bare" "$work/portable/profiles" "$work/stick"
status=0

# Runs a command in FOLDER with HOME and XDG_DATA_HOME ("-": unset).
run_in() {
  (
    cd "$1" || exit 1
    unset HOME XDG_DATA_HOME
    [ "$2" = - ] || export HOME="$2"
    [ "$3" = - ] || export XDG_DATA_HOME="$3"
    shift 3
    "$@"
  )
}

expect() {  # FOLDER, HOME, XDG_DATA_HOME, expected, [--dir DIR]
  folder=$1 home=$2 xdg=$3 expected=$4
  shift 4
  shown=$(run_in "$folder" "$home" "$xdg" "$window" "$@" --help | sed -n 's/^Contacts: //p')
  listed=$(run_in "$folder" "$home" "$xdg" "$cli" buddy list --verbose "$@" 2>&1 >/dev/null |
           sed -n 's/^Contacts: //p')
  if [ "$shown" != "$expected" ] || [ "$listed" != "$expected" ]; then
    echo "FAIL: in ${folder#"$work"/} (HOME=$home XDG_DATA_HOME=$xdg $*): the window shows" \
         "'$shown', tessarn-cli '$listed', expected '$expected'"
    status=1
  fi
}
expect "$work/bare" "$work/home" - "$work/home/.local/share/tessarn/profiles"
expect "$work/bare" "$work/home" "" "$work/home/.local/share/tessarn/profiles"
expect "$work/bare" "$work/home" "relative" "$work/home/.local/share/tessarn/profiles"
expect "$work/bare" "$work/home" "$work/xdg" "$work/xdg/tessarn/profiles"
expect "$work/bare" - - "$work/bare/profiles"
expect "$work/portable" "$work/home" "$work/xdg" "$work/portable/profiles"
expect "$work/portable" "$work/home" - "$work/stick/profiles" --dir ../stick
[ -e "$work/home/.local" ] || [ -e "$work/xdg" ] &&
  { echo "FAIL: naming the folder made one"; status=1; }
[ "$status" -eq 0 ] && echo "contacts folder: the window and tessarn-cli agree in every case"
exit "$status"
