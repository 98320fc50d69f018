#!/bin/sh
# Renders the README's pictures headless: veko's main screen, its customize
# dialog and a short animation of the beam, and bexta's entry form.
# usage: tools/readme_pictures.sh BIN_DIR OUT_DIR
set -e
bin=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A script that runs out ends the program with status 124.
run() {
  "$bin/$1" --host=headless --script="$2" >/dev/null 2>&1 || [ $? -eq 124 ]
}

cat >veko.txt <<END
key z z z
wait 4000
shot $out/veko.png
capture $out/veko-beam.gif
wait 1000
capture stop
key C
wait 400
shot $out/veko-customize.png
END
run veko veko.txt

cat >bexta.txt <<END
wait 1500
key Enter
wait 400
key Enter
wait 600
key Enter
wait 100
type Nguyễn Văn An
wait 600
key Enter
wait 300
shot $out/bexta-entry.png
END
run bexta bexta.txt
ls -l "$out"
