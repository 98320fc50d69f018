#!/bin/sh
# `cmake --install --strip` into a DESTDIR puts every file in place, the README's pictures
# too, strips the programs but not veko's splash picture, which veko holds once, and the
# picture outlives a strip of the installed veko the way a package build strips it: the
# stripped copy plays the same splash.
#   install_test.sh BUILD_DIR CMAKE STRIP PICTURE
set -eu
build=$1 cmake=$2 strip=$3 picture=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "$*"; status=1; }

DESTDIR="$tmp/root" "$cmake" --install "$build" --prefix /usr --strip > "$tmp/log"
root=$tmp/root/usr
for f in bin/veko bin/bexta bin/pixen \
         share/applications/veko.desktop share/applications/bexta.desktop \
         share/applications/pixen.desktop \
         share/icons/hicolor/32x32/apps/kelpc.png share/icons/hicolor/48x48/apps/kelpc.png \
         share/icons/hicolor/64x64/apps/kelpc.png share/icons/hicolor/128x128/apps/kelpc.png \
         share/man/man6/veko.6 share/man/man6/pixen.6 share/man/man1/bexta.1 \
         share/doc/kelpc/README.md; do
  [ -s "$root/$f" ] || fail "not installed: $f"
done
grep -q 'Terminal=true' "$root/share/applications/bexta.desktop" || fail "bexta.desktop: no Terminal=true"
doc=$root/share/doc/kelpc
pictures=$(grep -o '](docs/[^)]*)' "$doc/README.md" | sed 's/^](//; s/)$//')
[ -n "$pictures" ] || fail "the README shows no picture"
for f in $pictures; do
  [ -s "$doc/$f" ] || fail "not installed: the README's $f"
done

# The install strips what it installs, but not veko.
size=$(wc -c < "$picture")
for exe in bexta pixen veko; do
  readelf -S "$root/bin/$exe" | grep -q '\.symtab\|\.debug' && fail "$exe was installed with its symbols"
done
tail -c "$size" "$root/bin/veko" | cmp -s - "$picture" || fail "veko was installed without its picture"
at=$(readelf -S -W "$root/bin/veko" | sed -n 's/^ *\[ *[0-9]*\] \.splash  *[A-Z]*  *[0-9a-f]*  *\([0-9a-f]*\) .*/\1/p')
[ -n "$at" ] && [ $((0x$at + size)) = "$(wc -c < "$root/bin/veko")" ] ||
  fail "veko's section .splash is not its tail: the picture is held twice"

# The first screen of the splash, below the mouse pointer, from each copy of veko.
printf 'wait 30\ndump %s\nquit\n' "$tmp/screen" > "$tmp/script"
first_screen() {
  (cd "$tmp" && "$1" --host=headless --script="$tmp/script" > /dev/null) || fail "$1 failed"
  tail -c +$((300 * 640 + 1)) "$tmp/screen"
}
tail -c +$((300 * 640 + 1)) "$picture" > "$tmp/expected"
cp "$root/bin/veko" "$tmp/veko.stripped"
"$strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$tmp/veko.stripped"
[ "$(wc -c < "$tmp/veko.stripped")" -lt "$(wc -c < "$root/bin/veko")" ] || fail "strip left veko as it was"
for exe in "$root/bin/veko" "$tmp/veko.stripped"; do
  first_screen "$exe" | cmp -s - "$tmp/expected" || fail "$exe does not show the splash picture"
done
exit $status
