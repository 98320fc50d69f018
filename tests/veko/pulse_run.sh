#!/bin/sh
# Runs veko headless for six seconds: palette entry 30 pulses (63 - m, m, m) while the main
# loop runs, and Escape leaves with the tick vector and text mode restored. The first line skips
# the splash (as kSkipSplash in skip_splash.h does), so the main loop runs from about 1 s on.
set -eu
veko=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
cat > script <<'END'
key z z z
wait 4000
palette a.pal
wait 1000
palette b.pal
wait 1000
palette c.pal
key Esc
wait 200
END
"$veko" --host=headless --script=script --state=state
entry30() { od -An -tu1 -j90 -N3 "$1" | tr -s ' ' | sed 's/^ //'; }
for f in a.pal b.pal c.pal; do
  set -- $(entry30 "$f")
  if [ $(($1 + $2)) -ne 63 ] || [ "$2" -ne "$3" ]; then
    echo "entry 30 of $f is ($1, $2, $3), not (63 - m, m, m)"
    exit 1
  fi
done
if [ "$(entry30 a.pal)" = "$(entry30 b.pal)" ] && [ "$(entry30 b.pal)" = "$(entry30 c.pal)" ]; then
  echo "entry 30 does not change: $(entry30 a.pal)"
  exit 1
fi
for line in "status 0" "mode 0x3" "vector1C default"; do
  grep -qx "$line" state || { echo "state lacks '$line':"; cat state; exit 1; }
done
