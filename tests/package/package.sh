#!/bin/sh
# package.sh SOURCE OUT VERSION: runs scripts/package with OUT as its output
# folder and checks the Debian package it makes: its files, its control
# fields, the programs in it, the hardening of their binaries, the manual page
# against the help, and the desktop and AppStream validators.
set -u
source_dir="$1"
out="$2"
version="$3"
here="$(cd "$(dirname "$0")" && pwd)"

TESSARN_BUILD_DIR="$out" "$source_dir/scripts/package" >"$out/package.log" 2>&1 ||
  { cat "$out/package.log"; echo "FAIL: scripts/package failed"; exit 1; }
deb="$out/tessarn_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }

root="$(mktemp -d "${TMPDIR:-/tmp}/tessarn-package.XXXXXX")"
trap 'rm -rf "$root"' EXIT INT TERM
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x $deb"; exit 1; }

for file in usr/bin/tessarn usr/bin/tessarn-cli \
    usr/share/man/man1/tessarn.1.gz usr/share/man/man1/tessarn-cli.1.gz \
    usr/share/applications/tessarn.desktop usr/share/icons/hicolor/scalable/apps/tessarn.svg \
    usr/share/bash-completion/completions/tessarn-cli \
    usr/share/doc/tessarn/copyright usr/share/doc/tessarn/changelog.gz \
    usr/share/tessarn/translations/gui_de.qm; do
  [ -s "$root/$file" ] || fail "$file is not in the package"
done
metainfo="$(find "$root/usr/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)"
[ "$(echo "$metainfo" | grep -c .)" -eq 1 ] || fail "not exactly one file in usr/share/metainfo"

field() { dpkg-deb -f "$deb" "$1"; }
depends="$(field Depends)"
echo "Depends: $depends"
for library in 'libqt6core6' 'libqt6gui6' 'libqt6widgets6' 'libcrypto\+\+[0-9]' 'libc6'; do
  echo "$depends" | grep -Eq "(^|, )$library( |,|$)" || fail "Depends names no $library"
done
field Recommends | grep -Eq '(^|, )qt6-wayland( |,|$)' ||
  fail "Recommends names no qt6-wayland (Recommends: $(field Recommends))"
field Recommends | grep -Eq '(^|, )qt6-translations-l10n( |,|$)' ||
  fail "Recommends names no qt6-translations-l10n (Recommends: $(field Recommends))"
[ "$(field Package)" = tessarn ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
for name in Section Priority Maintainer Description; do
  [ -n "$(field "$name")" ] || fail "the control field $name is empty"
done

[ "$("$root/usr/bin/tessarn-cli" --version)" = "tessarn-cli $version" ] ||
  fail "the packaged tessarn-cli --version does not say $version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tessarn" --version)" = \
  "tessarn $version" ] || fail "the packaged tessarn --version does not say $version"
# The packaged window finds its translations below its own prefix.
sh "$here/../gui/help_language.sh" "$root/usr/bin/tessarn" ||
  fail "the packaged tessarn does not speak the locale's language"
[ -n "$metainfo" ] && { grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo's release is not $version"; }
gzip -dc "$root/usr/share/man/man1/tessarn-cli.1.gz" | grep -q "^\.TH .*\"Tessarn $version\"" ||
  fail "the manual page tessarn-cli(1) is not of $version"

# The desktop file's hints (a missing main category, say) count as failures too.
desktop="$(desktop-file-validate "$root/usr/share/applications/tessarn.desktop" 2>&1)" ||
  fail "desktop-file-validate"
[ -z "$desktop" ] || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" >/dev/null || fail "appstreamcli validate-tree"

# The man pages render without troff warnings.
for page in tessarn tessarn-cli; do
  warnings="$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z -Tutf8 2>&1)"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done

"$here/hardening.sh" "$root/usr/bin/tessarn" "$root/usr/bin/tessarn-cli" || fail "hardening"
"$here/manpage_options.sh" "$root/usr/bin/tessarn-cli" "$root/usr/share/man/man1/tessarn-cli.1.gz" ||
  fail "the manual page misses options of the help"
bash "$here/completion.sh" "$root/usr/bin/tessarn-cli" \
  "$root/usr/share/bash-completion/completions/tessarn-cli" || fail "completion"

# The copyright file is machine-readable, from the identity settings; the
# changelog names the release.
copyright="$root/usr/share/doc/tessarn/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$copyright" || fail "the copyright file is not in the machine-readable format"
grep -q "^License: " "$copyright" || fail "the copyright file names no licence"
gzip -dc "$root/usr/share/doc/tessarn/changelog.gz" | head -n 1 | grep -q "^tessarn ($version) " ||
  fail "the changelog does not start with $version"

# lintian reports no error (warnings and notes are shown, not counted).
lintian_out="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)" ||
  fail "lintian: $lintian_out"
echo "$lintian_out"

[ "$status" -eq 0 ] && echo "$deb: all checks pass"
exit "$status"
