# Sourced by the window-manager checks after xsession.sh: two documents of
# three frames each, a.kbm and b.kbm in $work, made with the command line
# ($cli), and the questions the checks ask about them and the active window.
for n in 1 2 3; do
    convert -size 256x64 "xc:rgb($((n * 60)),0,0)" "BMP3:$work/p$n.bmp" || fail "convert"
done
"$cli" make -o "$work/a.kbm" "$work/p1.bmp" "$work/p2.bmp" "$work/p3.bmp" >/dev/null || fail "make a.kbm"
"$cli" make -o "$work/b.kbm" "$work/p1.bmp" "$work/p2.bmp" "$work/p3.bmp" >/dev/null || fail "make b.kbm"
frames() { "$cli" info "$1" | sed -n 's/^Frames: //p'; }
frames_are() { [ "$(frames "$1")" = "$2" ]; }

active_name() { xdotool getwindowname "$(xdotool getactivewindow 2>/dev/null)" 2>/dev/null; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
active_is_not() { ! active_is "$1"; }
active_matches() { active_name | grep -q -- "$1"; }
