#!/usr/bin/env bash
# The bash completion of vistrel-cli, driven as bash drives it: COMP_WORDS and
# COMP_CWORD set, the completion function called, COMPREPLY compared with the
# names expected, in a folder of sample files.
#
# Usage: completion_test.sh COMPLETION_FILE VISTREL_CLI
set -uo pipefail
completion=$(realpath "$1")
cli=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

passed=0
failed=0
cd "$tmp" || exit 1
mkdir folder
touch intro.kbm NIGHT.KBM clip.avi clip.mkv photo.jpg photo.JPEG photo.heic scan.bmp old.pcx \
  old.tga anim.gif anim.webp anim.mp4 thumb.png notes.txt

# shellcheck source=/dev/null
source "$completion"

# complete LINE: the completions for the last word of LINE (an empty last word when LINE ends
# in a space), sorted, one line.
complete_line() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vistrel_cli
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local line=$1 want=$2 got
  got=$(complete_line "$line")
  if [ "$got" == "$want" ]; then
    passed=$((passed + 1))
    echo "ok: '$line'"
  else
    failed=$((failed + 1))
    echo "FAIL: '$line'"
    echo "  got      '$got'"
    echo "  expected '$want'"
  fi
}

# The commands are those of the program's usage.
commands=$("$cli" --help 2>&1 | sed -n 's/^ *vistrel-cli \([a-z][a-z-]*\).*/\1/p' | sort -u | tr '\n' ' ' | sed 's/ $//')
expect "vistrel-cli " "$(printf '%s\n' $commands --help --version | sort -u | tr '\n' ' ' | sed 's/ $//')"

kbm="NIGHT.KBM folder intro.kbm"
# What this machine reads: HEIC only where libheif has a decoder for it.
heic=
"$cli" --list-extensions pictures | grep -qx heic && heic=photo.heic
sources=$(printf '%s\n' anim.gif anim.mp4 anim.webp clip.avi clip.mkv folder old.pcx old.tga photo.JPEG \
  photo.jpg $heic scan.bmp thumb.png | sort | tr '\n' ' ' | sed 's/ $//')
movies="anim.gif anim.mp4 anim.webp clip.avi clip.mkv folder"
while IFS='|' read -r line want; do
  expect "$line" "$want"
done <<EOF_CASES
vistrel-cli in|info
vistrel-cli info |$kbm
vistrel-cli info i|intro.kbm
vistrel-cli export |$kbm
vistrel-cli export intro.kbm -|--animation --format --frames --help --scale -o
vistrel-cli info -|--help --json
vistrel-cli export intro.kbm -o |folder
vistrel-cli export intro.kbm --format |bmp jpg
vistrel-cli export intro.kbm --frames |
vistrel-cli export intro.kbm --animation |anim.gif anim.mp4 anim.webp folder
vistrel-cli export intro.kbm --animation anim.w|anim.webp
vistrel-cli make -o |$kbm
vistrel-cli make --type |movie still
vistrel-cli make -o out.kbm |$sources
vistrel-cli make --a|--adjust --align --antialias --auto-levels
vistrel-cli make --align |centre left right
vistrel-cli make --motion |left still type up
vistrel-cli make --text Hello --motion left --frames 12 |$sources
vistrel-cli make --text Hi --font |
vistrel-cli make --text Hi --colour |
vistrel-cli make --text Hi --background |$(printf '%s\n' anim.gif anim.webp folder old.pcx old.tga photo.JPEG photo.jpg $heic scan.bmp thumb.png | sort | tr '\n' ' ' | sed 's/ $//')
vistrel-cli make --slideshow --hold 4 --fade 3 |$sources
vistrel-cli make --adjust |brightness= contrast= gamma= saturation=
vistrel-cli make --adjust g|gamma=
vistrel-cli make --adjust gamma=2 |$sources
vistrel-cli make --spread |
vistrel-cli make --spread 42 |$sources
vistrel-cli make --dither |diffusion none ordered
vistrel-cli make --dither o|ordered
vistrel-cli make --dither ordered |$sources
vistrel-cli make --place |auto
vistrel-cli make --place auto |$sources
vistrel-cli thumbnail -|--help -s
vistrel-cli probe |$movies
vistrel-cli grab |$movies
vistrel-cli grab clip.avi -o |folder
vistrel-cli grab clip.avi |
vistrel-cli info intro.kbm |
vistrel-cli probe clip.avi |
vistrel-cli thumbnail |$kbm
vistrel-cli thumbnail -s 128 |$kbm
vistrel-cli thumbnail intro.kbm |folder thumb.png
vistrel-cli thumbnail -s 64 intro.kbm |folder thumb.png
EOF_CASES

# Each command's options are those of its --help.
for command in $commands; do
  options=$("$cli" "$command" --help | sed -n '/^Options:/,/^$/s/^  \(-[^ ]*\).*/\1/p' | sort -u | tr '\n' ' ' | sed 's/ $//')
  expect "vistrel-cli $command -" "$options"
done

# The lists of pictures and movies are the program's own: every extension its open filters
# name, in either case, and nothing else.
mkdir "$tmp/lists"
cd "$tmp/lists" || exit 1
pictures=$("$cli" --list-extensions pictures)
movies=$("$cli" --list-extensions movies)
[ -n "$pictures" ] && [ -n "$movies" ] || { echo "FAIL: vistrel-cli --list-extensions"; failed=$((failed + 1)); }
for extension in $pictures $movies; do
  touch "lower.$extension" "UPPER.${extension^^}"
done
touch notes.txt archive.zip
names() { for extension in "$@"; do printf '%s\n' "lower.$extension" "UPPER.${extension^^}"; done | sort -u | tr '\n' ' ' | sed 's/ $//'; }
# shellcheck disable=SC2086
expect "vistrel-cli make -o out.kbm " "$(names $pictures $movies)"
# shellcheck disable=SC2086
expect "vistrel-cli probe " "$(names $movies)"
# shellcheck disable=SC2086
expect "vistrel-cli grab " "$(names $movies)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
