#!/bin/sh
# The options that `PROGRAM --help` lists and those in the OPTIONS section of its man page
# agree.
#   options_test.sh PROGRAM PAGE
set -eu
program=$1 page=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Option names in a text: --name or -x where a word starts.
names() { grep -oE '(^|[ ,"])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed 's/^[ ,"]//' | sort -u; }

# --help: a line per option, starting with its dashes; the description follows two spaces.
"$program" --help | sed -n 's/^ *\(-.*\)/\1/p' | sed 's/  .*//' | names > "$tmp/help"
# The page: the tag line after each .TP of the OPTIONS section, without font changes.
awk '/^\.SH/ { on = ($2 == "OPTIONS") } on && tag { print; tag = 0 } on && /^\.TP/ { tag = 1 }' \
  "$page" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/^\.[A-Z]* //' | names > "$tmp/man"

status=0
for o in $(comm -23 "$tmp/help" "$tmp/man"); do
  echo "$page: --help lists $o, the man page does not"
  status=1
done
for o in $(comm -13 "$tmp/help" "$tmp/man"); do
  echo "$page: the man page documents $o, --help does not list it"
  status=1
done
[ -s "$tmp/help" ] || { echo "$program --help lists no options"; status=1; }
exit $status
