#!/usr/bin/env bash
# Installs the build into a temporary root (as a package would, prefix /usr)
# and checks the installed layout and its desktop integration there: the
# desktop entry, the MIME type and its detection by content, the thumbnailer,
# the icons, the help lookup of the installed program, the software-centre
# metadata, the manual pages, the shell completion, and the Debian package with
# Debian's own checker.
#
# Usage: install_test.sh BUILD_DIR HELP_PROBE
set -uo pipefail
build=$1
probe=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok: $*"; }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }
check() {
  local what=$1
  shift
  if "$@"; then ok "$what"; else bad "$what"; fi
}
equal() { [ "$1" == "$2" ] || { echo "  got '$1', expected '$2'"; return 1; }; }

mime_type=application/x-kbm-wallpaper

if ! DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
usr=$tmp/root/usr

# Layout.
for file in bin/vistrel bin/vistrel-cli share/vistrel/Help/VistrelHelp.qch \
  share/applications/org.tellanor.Vistrel.desktop share/mime/packages/vistrel.xml \
  share/thumbnailers/vistrel.thumbnailer share/icons/hicolor/scalable/apps/vistrel.svg \
  share/icons/hicolor/scalable/mimetypes/application-x-kbm-wallpaper.svg \
  share/metainfo/org.tellanor.Vistrel.metainfo.xml share/man/man1/vistrel.1.gz \
  share/man/man1/vistrel-cli.1.gz share/bash-completion/completions/vistrel-cli \
  share/doc/vistrel/copyright share/doc/vistrel/changelog.gz; do
  check "installed $file" test -s "$usr/$file"
done
check "bin/vistrel is executable" test -x "$usr/bin/vistrel"
check "bin/vistrel-cli is executable" test -x "$usr/bin/vistrel-cli"
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/vistrel.png mimetypes/application-x-kbm-wallpaper.png; do
    png=$usr/share/icons/hicolor/${size}x${size}/$icon
    check "icon ${size}x${size}/$icon is a ${size} x ${size} PNG" \
      grep -q "PNG image data, $size x $size" <(file -b "$png" 2>&1)
  done
done
check "installed programs find their libraries" \
  bash -c "! ldd '$usr/bin/vistrel' '$usr/bin/vistrel-cli' | grep -q 'not found'"

# Desktop entry.
desktop=$usr/share/applications/org.tellanor.Vistrel.desktop
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
entry() { sed -n "s/^$1=//p" "$2" | head -n 1; }
exec_line=$(entry Exec "$desktop")
check "desktop entry starts the installed program" test -x "$usr/bin/${exec_line%% *}"
check "desktop entry passes files" equal "${exec_line#* }" "%F"
check "desktop entry names the icon" equal "$(entry Icon "$desktop")" vistrel
check "desktop entry opens the KBM type" equal "$(entry MimeType "$desktop")" "$mime_type;"

# Software-centre metadata: valid, and naming what is installed.
metainfo=$usr/share/metainfo/org.tellanor.Vistrel.metainfo.xml
check "appstreamcli validates the metadata" appstreamcli validate --no-net "$metainfo"
tag() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo"; }
check "metadata launches the installed desktop entry" test -f "$usr/share/applications/$(tag launchable)"
check "metadata provides the KBM type" equal "$(tag mediatype)" "$mime_type"
for binary in $(tag binary); do
  check "metadata's binary $binary is installed" test -x "$usr/bin/$binary"
done
check "metadata provides both programs" equal "$(tag binary | sort | tr '\n' ' ')" "vistrel vistrel-cli "
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
check "metadata's newest release is the program's version" \
  grep -q "^vistrel $newest Build" <("$usr/bin/vistrel" --version)
check "metadata has a screenshot" grep -q "<screenshot type=\"default\">" "$metainfo"
check "metadata has a content rating" grep -q "<content_rating type=\"oars-1" "$metainfo"

# Manual pages: groff renders them without a single warning.
for page in vistrel vistrel-cli; do
  manpage=$usr/share/man/man1/$page.1.gz
  warnings=$(zcat "$manpage" | groff -ww -z -man 2>&1)
  check "man page $page(1) renders without warnings" equal "$warnings" ""
  check "man page $page(1) is named $page" grep -q "^$page " <(zcat "$manpage" | groff -man -Tutf8 -P-cbou 2>/dev/null | sed -n '/^NAME/{n;s/^ *//;p;q}')
done

# Shell completion: bash takes it and registers it for the command.
check "bash completion registers vistrel-cli" \
  grep -q -- "-F _vistrel_cli vistrel-cli" <(bash -c "source '$usr/share/bash-completion/completions/vistrel-cli' && complete -p vistrel-cli")

# MIME type: the database takes the XML, and a KBM file is known by its content.
mkdir -p "$tmp/home"
export XDG_DATA_DIRS="$usr/share:/usr/share" XDG_DATA_HOME="$tmp/home"
check "update-mime-database accepts the MIME type" update-mime-database "$usr/share/mime"
check "the database lists the type" grep -q "^$mime_type\$" "$usr/share/mime/types"
kbm_file() { # a one-frame KBM file of grey pixels
  printf '\x05\xdd\x00\x03\x00\x40\x01\x00\x00\x64\x00\x01\x06\x00\x00\x00'
  head -c 24576 /dev/zero | tr '\0' '\167'
}
kbm_file >"$tmp/wallpaper"
kbm_file >"$tmp/wallpaper.kbm"
printf 'plain words, not a wallpaper\n' >"$tmp/notes"
content_type() {
  if command -v gio >/dev/null; then
    gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'
  else
    mimetype --brief "$1" 2>/dev/null
  fi
}
if command -v gio >/dev/null || command -v mimetype >/dev/null; then
  check "a KBM file without extension is detected by its content" equal "$(content_type "$tmp/wallpaper")" "$mime_type"
  check "a .kbm file is detected" equal "$(content_type "$tmp/wallpaper.kbm")" "$mime_type"
  check "a text file is not taken for a KBM file" bash -c "[ '$(content_type "$tmp/notes")' != '$mime_type' ]"
else
  echo "SKIP: content detection (neither gio nor mimetype is installed)"
fi

# Thumbnailer: names an installed program, and its command writes the thumbnail.
thumbnailer=$usr/share/thumbnailers/vistrel.thumbnailer
check "thumbnailer TryExec is installed" test -x "$usr/bin/$(entry TryExec "$thumbnailer")"
thumb_exec=$(entry Exec "$thumbnailer")
check "thumbnailer Exec program is installed" test -x "$usr/bin/${thumb_exec%% *}"
check "thumbnailer handles the KBM type" equal "$(entry MimeType "$thumbnailer")" "$mime_type;"
command_line=${thumb_exec//%s/128}
command_line=${command_line//%i/$tmp/wallpaper}
command_line=${command_line//%o/$tmp/thumb.png}
read -r -a words <<<"$command_line"
words[0]=$usr/bin/${words[0]}
check "thumbnailer command runs" "${words[@]}"
check "thumbnail is a 128 x 32 PNG" grep -q "PNG image data, 128 x 32" <(file -b "$tmp/thumb.png" 2>&1)

# Help: the installed program finds the installed help file.
cp "$probe" "$usr/bin/vistrel-help-probe"
check "installed program finds its help" \
  equal "$("$usr/bin/vistrel-help-probe")" "$usr/share/vistrel/Help/VistrelHelp.qch"
rm "$usr/bin/vistrel-help-probe"

# Debian package.
if command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
  if (cd "$tmp" && cpack -G DEB -B "$tmp/deb" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1); then
    deb=$(ls "$tmp"/deb/*.deb 2>/dev/null | head -n 1)
    check "cpack -G DEB makes a package" test -s "$deb"
    check "package depends on the Qt widgets" grep -q libqt6widgets6 <(dpkg-deb -f "$deb" Depends)
    check "package depends on FFmpeg's libavformat" grep -q libavformat <(dpkg-deb -f "$deb" Depends)
    contents=$(dpkg-deb -c "$deb")
    for file in usr/bin/vistrel usr/bin/vistrel-cli usr/share/vistrel/Help/VistrelHelp.qch \
      usr/share/mime/packages/vistrel.xml usr/share/thumbnailers/vistrel.thumbnailer \
      usr/share/metainfo/org.tellanor.Vistrel.metainfo.xml usr/share/man/man1/vistrel.1.gz \
      usr/share/man/man1/vistrel-cli.1.gz usr/share/bash-completion/completions/vistrel-cli \
      usr/share/doc/vistrel/copyright usr/share/doc/vistrel/changelog.gz; do
      check "package holds /$file" grep -q "\./$file\$" <<<"$contents"
    done
    # Debian's checker: not one error or warning (information and pedantic notes are allowed).
    if command -v lintian >/dev/null; then
      # Exit 0: nothing found; 2: an error or a warning found; anything else: lintian did not run.
      lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
      status=$?
      if [ "$status" -eq 0 ] || [ "$status" -eq 2 ]; then
        check "lintian finds no error and no warning in the package" \
          bash -c "[ $status -eq 0 ] && ! grep -E '^(E|W): ' '$tmp/lintian.log'"
        grep -E '^(E|W|I): ' "$tmp/lintian.log" | sed 's/^/  lintian: /'
      else
        sed 's/^/  lintian: /' "$tmp/lintian.log"
        bad "lintian did not run (exit $status)"
      fi
    else
      bad "lintian is not installed (scripts/packages.txt lists it)"
    fi
  else
    cat "$tmp/cpack.log"
    bad "cpack -G DEB"
  fi
else
  echo "SKIP: Debian package (dpkg-deb missing)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
