#!/usr/bin/env bash
# The manual pages say what the programs' own help says: the same commands and
# the same options, command by command. From the pages' sources: the commands
# are the subsection titles of COMMANDS, a command's options the tagged items
# (.TP) of its subsections, the program's own options those of OPTIONS; from
# the programs: every command of `vistrel-cli --help`, the options named in
# each `vistrel-cli COMMAND --help` (but --help, which OPTIONS describes once),
# and the options of the lines of `vistrel-cli --help` that name no command.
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
# Options of the tagged items (the line after each .TP) of a page, in the section OPTIONS
# when $2 is empty, else in the subsections of COMMANDS whose title starts with the command $2.
page_options() {
  awk -v want="${2:-}" '
    /^\.SH/ { section = $2; command = ""; next }
    /^\.SS/ { command = $2; gsub(/"/, "", command); next }
    tp { if ((want == "" && section == "OPTIONS") || (want != "" && section == "COMMANDS" && command == want)) print; tp = 0 }
    /^\.TP/ { tp = 1 }' "$1" | sed 's/\\-/-/g' |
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
# The program's own options: the lines of its usage that name no command.
own_usage=$(grep -E '^ *vistrel-cli (--|COMMAND)' <<<"$cli_help")
same "vistrel-cli(1) OPTIONS lists the options of vistrel-cli --help" \
  "$(help_options <<<"$own_usage")" "$(page_options "$man_dir/vistrel-cli.1")"
for command in $commands; do
  if ! command_help=$("$cli" "$command" --help 2>&1); then
    same "vistrel-cli $command --help runs" "no" "yes"
    continue
  fi
  same "vistrel-cli(1) $command lists the options of vistrel-cli $command --help" \
    "$(help_options <<<"$command_help" | sed -E 's/(^| )--help / /; s/^ //')" \
    "$(page_options "$man_dir/vistrel-cli.1" "$command")"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
