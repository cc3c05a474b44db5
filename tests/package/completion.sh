#!/bin/bash
# completion.sh PROGRAM COMPLETION: the bash completion of tessarn-cli offers
# the commands, the options of each command exactly as its --help lists them,
# the style names, the choices 1 to 7 and the buddy names of the profiles
# folder that tessarn-cli uses: of --dir, of the current folder, or of the
# data folder.
set -u
program="$1"
# shellcheck source=/dev/null
source "$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/tessarn-completion.XXXXXX")"
trap 'rm -rf "$work"' EXIT
status=0

# What <Tab> offers after LINE (words split at blanks and at "=", as readline
# does; a LINE ending in a blank completes a new, empty word).
offered() {
    local line=$1
    line=${line//=/ = }
    read -r -a COMP_WORDS <<<"$line"
    [[ $1 == *" " || $1 == *"=" ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tessarn_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {  # LINE, expected words (sorted, blank-separated)
    local got
    got=$(cd "$work/here" && offered "$1")
    if [[ $got != "$2" ]]; then
        echo "FAIL: '$1<Tab>' offers '$got', expected '$2'"
        status=1
    fi
}

mkdir -p "$work/here/profiles" "$work/other dir/profiles" "$work/elsewhere/profiles"
touch "$work/here/profiles/alice.bddy" "$work/here/profiles/bob.bddy" \
      "$work/here/profiles/.hidden.bddy" "$work/here/profiles/notes.txt" \
      "$work/other dir/profiles/carol.bddy" "$work/elsewhere/profiles/dave.bddy"
mkdir "$work/here/profiles/folder.bddy"

expect "tessarn-cli " "buddy decrypt encrypt keygen"
expect "tessarn-cli en" "encrypt"
expect "tessarn-cli buddy " "add list show wipe"
expect "tessarn-cli buddy s" "show"
expect "tessarn-cli keygen --style " "easymode luks paranoia veracrypt"
expect "tessarn-cli keygen --style=l" "luks"
expect "tessarn-cli encrypt --choice " "1 2 3 4 5 6 7"
expect "tessarn-cli decrypt --choice=" "1 2 3 4 5 6 7"
expect "tessarn-cli encrypt --buddy " "alice bob"
expect "tessarn-cli buddy show " "alice bob"
expect "tessarn-cli buddy wipe a" "alice"
expect "tessarn-cli buddy show alice " ""
expect "tessarn-cli --dir ../elsewhere buddy show " "dave"
expect "tessarn-cli buddy show --dir=../elsewhere " "dave"
expect "tessarn-cli --dir=../elsewhere encrypt --buddy d" "dave"
expect "tessarn-cli buddy list " ""
expect "tessarn-cli keygen --pim " ""

# A folder name with a blank reaches the function as one word.
got=$(cd "$work/here" && COMP_WORDS=(tessarn-cli --dir "$work/other dir" buddy show "") &&
      COMP_CWORD=5 && COMPREPLY=() && _tessarn_cli && echo "${COMPREPLY[*]}")
[[ $got == carol ]] || { echo "FAIL: --dir with a blank offers '$got', expected 'carol'"; status=1; }
got=$(cd "$work/here" && COMP_WORDS=(tessarn-cli decrypt --dir "=" "$work/other dir" --buddy "") &&
      COMP_CWORD=6 && COMPREPLY=() && _tessarn_cli && echo "${COMPREPLY[*]}")
[[ $got == carol ]] || { echo "FAIL: --dir=DIR --buddy offers '$got', expected 'carol'"; status=1; }

# Without --dir the names come from where tessarn-cli itself looks: the
# current folder when it holds "profiles", else the data folder
# ($XDG_DATA_HOME/tessarn when that is absolute, else ~/.local/share/tessarn).
mkdir -p "$work/bare" "$work/stick" "$work/home/.local/share/tessarn/profiles" \
         "$work/xdg/tessarn/profiles"
touch "$work/home/.local/share/tessarn/profiles/erin.bddy" "$work/xdg/tessarn/profiles/frank.bddy"
ln -s "$work/unmounted" "$work/stick/profiles"
expect_where() {  # FOLDER, XDG_DATA_HOME ("-": unset), OPTIONS before the command, expected
    local line="tessarn-cli ${3:+$3 }buddy show " got listed
    got=$(cd "$1" && export HOME="$work/home" && if [[ $2 == - ]]; then unset XDG_DATA_HOME;
          else export XDG_DATA_HOME="$2"; fi && offered "$line")
    # shellcheck disable=SC2086
    listed=$(cd "$1" && export HOME="$work/home" && if [[ $2 == - ]]; then unset XDG_DATA_HOME;
             else export XDG_DATA_HOME="$2"; fi && "$program" $3 buddy list 2>/dev/null | sort |
             tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$4" || $listed != "$4" ]]; then
        echo "FAIL: in ${1#"$work"/} with XDG_DATA_HOME=$2, '$line<Tab>' offers '$got'" \
             "and tessarn-cli lists '$listed', expected '$4'"
        status=1
    fi
}
expect_where "$work/bare" - "" "erin"
expect_where "$work/bare" "" "" "erin"
expect_where "$work/bare" "xdg" "" "erin"
expect_where "$work/bare" "$work/xdg" "" "frank"
expect_where "$work/here" "$work/xdg" "" "alice bob"
expect_where "$work/stick" "$work/xdg" "" ""
expect_where "$work/bare" "$work/xdg" "--dir ../elsewhere" "dave"

# The options offered for each command are the ones its help describes: those
# of its usage line and those with a line of their own.
for command in keygen encrypt decrypt "buddy list" "buddy add" "buddy show" "buddy wipe"; do
    # shellcheck disable=SC2086
    described=$("$program" $command --help |
                sed -n -e 's/^  \(--[a-z][a-z0-9-]*\).*/\1/p' -e '/^Usage:/p' |
                grep -oE -- '--[a-z][a-z0-9-]*' | sort -u | tr '\n' ' ' | sed 's/ $//')
    expect "tessarn-cli $command --" "$described"
done
top=$("$program" --help | sed -n 's/^  \(--[a-z][a-z0-9-]*\).*/\1/p' | sort -u)
for option in $(cd "$work/here" && offered "tessarn-cli --"); do
    grep -qxF -- "$option" <<<"$top" || { echo "FAIL: tessarn-cli --<Tab> offers $option"; status=1; }
done

[[ $status == 0 ]] && echo "completion: all cases pass"
exit "$status"
