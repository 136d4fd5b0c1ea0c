#!/usr/bin/env bash
# The manual pages say what the programs' own help says: the same commands and
# the same options. From the pages' sources: the commands are the subsection
# titles of COMMANDS, the options the tagged items (.TP) of OPTIONS and
# COMMANDS; from the programs: every command of `vistrel-cli --help`, and every
# option named in `--help` and in each `vistrel-cli COMMAND --help`.
#
# Usage: manual_test.sh MAN_DIR VISTREL VISTREL_CLI
set -uo pipefail
man_dir=$1
editor=$2
cli=$3

passed=0
failed=0
same() {
  local what=$1 from_help=$2 from_page=$3
  if [ "$from_help" == "$from_page" ]; then
    passed=$((passed + 1))
    echo "ok: $what: $from_help"
  else
    failed=$((failed + 1))
    echo "FAIL: $what"
    echo "  help: $from_help"
    echo "  page: $from_page"
  fi
}

# Options named in a help text: a dash or two and a name, at the start of a word.
help_options() {
  grep -oE '(^|[][ ,|(])--?[a-zA-Z][a-zA-Z0-9-]*' | sed -E 's/^[][ ,|(]//' | sort -u | tr '\n' ' '
}
# Options of the tagged items of a page: the line after each .TP.
page_options() {
  awk 'tp { print; tp = 0 } /^\.TP/ { tp = 1 }' "$1" | sed 's/\\-/-/g' |
    grep -oE '(^|[ "])--?[a-zA-Z][a-zA-Z0-9-]*' | sed -E 's/^[ "]//' | sort -u | tr '\n' ' '
}
# Commands: the first word of each subsection title.
page_commands() {
  sed -n 's/^\.SS "\([a-z][a-z-]*\).*/\1/p' "$1" | sort -u | tr '\n' ' '
}

for page in vistrel vistrel-cli; do
  if [ ! -f "$man_dir/$page.1" ]; then
    echo "FAIL: $man_dir/$page.1 missing"
    exit 1
  fi
done

# The editor.
editor_help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$editor" --help)
same "vistrel(1) lists the options of vistrel --help" \
  "$(help_options <<<"$editor_help")" "$(page_options "$man_dir/vistrel.1")"

# The command line tool: its usage, and each command's own help where it has one.
cli_help=$("$cli" --help 2>&1)
commands=$(sed -n 's/^ *vistrel-cli \([a-z][a-z-]*\).*/\1/p' <<<"$cli_help" | sort -u | tr '\n' ' ')
same "vistrel-cli(1) describes the commands of vistrel-cli --help" "$commands" \
  "$(page_commands "$man_dir/vistrel-cli.1")"
all_help=$cli_help
for command in $commands; do
  if command_help=$("$cli" "$command" --help 2>&1); then
    all_help+=$'\n'$command_help
  fi
done
same "vistrel-cli(1) lists the options of vistrel-cli's help" \
  "$(help_options <<<"$all_help")" "$(page_options "$man_dir/vistrel-cli.1")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
