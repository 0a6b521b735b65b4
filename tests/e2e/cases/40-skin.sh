# Banner labels and the skin page: the side labels cycle colours, a picked colour recolours the frame,
# and a picture chosen through the real dialog is laid over the banner. SkinPage's controls sit at
# (x + 3, y + 81) in the main window.

convert -size 200x100 xc:'#00C800' "$work/skin.png"
channel() { echo $((16#${1:$2:2})); }                   # channel RRGGBB 0|2|4
dominant() { local c=$1 a=$2 b=$3 d=$4; [ "$(channel "$c" "$a")" -gt $(( $(channel "$c" "$b") + 60 )) ] &&
    [ "$(channel "$c" "$a")" -gt $(( $(channel "$c" "$d") + 60 )) ]; }

e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    read -r mx my mw mh < <(e2e_geometry "$main")

    e2e_case "the side labels change colour every 100 ms"
    changes=0
    for i in 1 2 3 4; do
        import -window root -crop 40x184+$((mx + 8))+$((my + 82)) +repage "$E2E_OUT/label-$i.png"
        sleep 0.1
    done
    for i in 1 2 3; do
        d=$(compare -metric AE "$E2E_OUT/label-$i.png" "$E2E_OUT/label-$((i + 1)).png" null: 2>&1 | awk '{printf "%d", $1}')
        [ "$d" -gt 50 ] && changes=$((changes + 1))
    done
    e2e_check "colour changes seen: $changes of 3" test "$changes" -ge 2 && e2e_ok

    e2e_case "picking red in the colour picker recolours the banner"
    e2e_click "$main" 155 50; sleep 0.5                         # tab 皮肤设置
    e2e_shot skin-before
    before=$(e2e_pixel skin-before $((mx + 250)) $((my + 60)))
    e2e_click "$main" $((3 + 92 + 40)) $((81 + 8 + 10))         # open the picker's list
    e2e_click "$main" $((3 + 92 + 40)) $((81 + 8 + 20 + 2 * 16 + 8))   # third entry: 红色
    sleep 0.5; e2e_shot skin-red
    after=$(e2e_pixel skin-red $((mx + 250)) $((my + 60)))
    e2e_check "banner $before -> $after" dominant "$after" 0 2 4 && ! dominant "$before" 0 2 4 && e2e_ok

    e2e_case "a PNG chosen through the dialog is laid over the banner"
    e2e_click "$main" $((3 + 91 + 48)) $((81 + 38 + 10))        # 选择图片
    if e2e_check "open dialog" e2e_choose_file "$winwork\\skin.png"; then
        sleep 1; e2e_shot skin-picture
        pic=$(e2e_pixel skin-picture $((mx + 400)) $((my + 60)))
        e2e_check "banner under the picture: $pic" dominant "$pic" 2 0 4 && e2e_ok
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "skin page"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
