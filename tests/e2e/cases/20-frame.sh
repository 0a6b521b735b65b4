# The skinned frame: caption buttons, tabs and pages, message boxes, maximise, minimise, move, size, and
# clicks after a size that follows a maximise.
# Window coordinates: close 385..425, maximise/restore 358, minimise 331, main menu 304, help 277, all
# 1..20 high; tabs at x 5, 65, 125, y 27..79; the page fills (3, 81) .. (W - 3, H - 29). In a panel larger
# than 424 x 195 the page's controls move to its middle: by (cx, cy), half of what it has over that.

# How far the page's controls lie from their place in a 430 x 305 window of width $1 and height $2.
centring() { cx=$(( $1 > 430 ? ($1 - 430) / 2 : 0 )); cy=$(( $2 > 305 ? ($2 - 305) / 2 : 0 )); }
cx=0; cy=0
# Crop of the page's group box area (no cycling banner labels in it) from screenshot $1 into $2.
page_crop() {
    convert "$E2E_OUT/$1.png" -crop 320x60+$((mx + 55 + cx))+$((my + 85 + cy)) +repage "$E2E_OUT/$2.png"
}
# Two crops are the same page when at most a blinking caret's worth of pixels differs.
same_png() { [ "$(compare -metric AE "$E2E_OUT/$1.png" "$E2E_OUT/$2.png" null: 2>&1 | awk '{printf "%d", $1}')" -lt 40 ]; }
differ_png() { ! same_png "$@"; }
# The red channel of an RRGGBB colour clearly dominates.
reddish() { local c=$1; [ $((16#${c:0:2})) -gt $((16#${c:2:2} + 60)) ]; }

e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    read -r mx my mw mh < <(e2e_geometry "$main")

    e2e_case "hovering the close button gives it the red hover face"
    e2e_move "$main" 200 150; sleep 0.5; e2e_shot hover-before
    e2e_move "$main" 405 10; sleep 0.8; e2e_shot hover-after
    before=$(e2e_pixel hover-before $((mx + 392)) $((my + 4)))
    after=$(e2e_pixel hover-after $((mx + 392)) $((my + 4)))
    e2e_check "close face $before -> $after" reddish "$after" && ! reddish "$before" && e2e_ok
    e2e_move "$main" 200 150; sleep 0.3

    e2e_case "each tab shows its own page"
    e2e_shot page-1; page_crop page-1 crop-1
    e2e_click "$main" 95 50; sleep 0.5; e2e_shot page-2; page_crop page-2 crop-2
    e2e_click "$main" 155 50; sleep 0.5; e2e_shot page-3; page_crop page-3 crop-3
    e2e_click "$main" 35 50; sleep 0.5; e2e_shot page-1b; page_crop page-1b crop-1b
    e2e_check "first page back" same_png crop-1 crop-1b &&
        e2e_check "pages 1 and 2 differ" differ_png crop-1 crop-2 &&
        e2e_check "pages 2 and 3 differ" differ_png crop-2 crop-3 &&
        e2e_check "pages 1 and 3 differ" differ_png crop-1 crop-3 && e2e_ok

    e2e_case "the help button shows its message box, answered with Enter"
    e2e_click "$main" 290 10
    e2e_check "no box titled 信息： answered" e2e_answer_box Return 10 box-help && e2e_ok

    e2e_case "联系作者, the main menu's last item, shows its message box"
    e2e_click "$main" 317 10; sleep 0.5
    xdotool key Up; sleep 0.3; xdotool key Return                # Up from no item: the last one
    e2e_check "no box titled 信息： answered" e2e_answer_box Return 10 box-main-menu && e2e_ok

    e2e_case "maximise fills the work area, restore brings back 430 x 305"
    read -r sw sh < <(xdotool getdisplaygeometry)
    e2e_click "$main" 371 10; sleep 1
    read -r x y w h < <(e2e_geometry "$main")
    e2e_shot maximised
    if e2e_check "maximised to $x $y $w $h, screen $sw x $sh" test "$x $y $w $h" = "0 0 $sw $sh"; then
        e2e_click "$main" $((sw - 45 - 27 + 13)) 10; sleep 1
        read -r x y w h < <(e2e_geometry "$main")
        e2e_check "restored to $x $y $w $h" test "$x $y $w $h" = "50 50 430 305" && e2e_ok
    fi

    e2e_case "minimise hides the window and restore brings it back"
    e2e_click "$main" 344 10; sleep 1
    if e2e_check "still visible after minimise" e2e_wait_gone "$E2E_TITLE" 5; then
        xdotool windowmap "$main" 2>/dev/null; xdotool windowactivate "$main" 2>/dev/null; sleep 1.5
        if e2e_check "not restored" e2e_wait_window "$E2E_TITLE" 10 >/dev/null; then
            read -r x y w h < <(e2e_geometry "$main")
            e2e_check "restored to $x $y $w $h" test "$w $h" = "430 305" && e2e_ok
        fi
    fi

    e2e_case "dragging the banner moves the window"
    read -r x0 y0 _ _ < <(e2e_geometry "$main")
    e2e_drag "$main" 230 50 100 50
    read -r x y w h < <(e2e_geometry "$main")
    e2e_check "moved from $x0 $y0 to $x $y" test "$x $y" = "$((x0 + 100)) $((y0 + 50))" && e2e_ok

    e2e_case "dragging the bottom-right corner resizes the window and the page follows"
    e2e_drag "$main" 427 302 100 50
    read -r x y w h < <(e2e_geometry "$main")
    e2e_shot resized
    inside=$(e2e_pixel resized $((x + w - 20)) $((y + h - 60)))
    if e2e_check "resized to $w x $h" test "$w $h" = "530 355"; then
        e2e_check "page colour at the new panel edge: $inside" test "$inside" = ECECEC && e2e_ok
    fi

    e2e_case "after a maximise and a restore, a corner drag leaves the tabs and the page's buttons working"
    read -r x0 y0 w0 h0 < <(e2e_geometry "$main")
    e2e_click "$main" $((w0 - 45 - 27 + 13)) 10; sleep 1
    read -r x y w h < <(e2e_geometry "$main")
    if e2e_check "maximised to $x $y $w $h, screen $sw x $sh" test "$x $y $w $h" = "0 0 $sw $sh"; then
        e2e_click "$main" $((sw - 45 - 27 + 13)) 10; sleep 1
        e2e_drag "$main" $((w0 - 3)) $((h0 - 3)) 50 25
        # page_crop crops at the window's place, which the drags before have changed.
        read -r mx my w h < <(e2e_geometry "$main")
        centring "$w" "$h"
        e2e_shot sized-page-1; page_crop sized-page-1 sized-crop-1
        e2e_click "$main" 95 50; sleep 0.5; e2e_shot sized-page-2; page_crop sized-page-2 sized-crop-2
        e2e_click "$main" 35 50; sleep 0.5
        # 分割按钮 with no file chosen: its box asks for one (请选择一个文本来分割).
        e2e_click "$main" $((51 + 254 + 33 + cx)) $((82 + 94 + 33 + cy))
        e2e_answer_box Return 10 box-split-after-sizing; box=$?
        e2e_check "sized to $w x $h" test "$w $h" = "$((w0 + 50)) $((h0 + 25))" &&
            e2e_check "the second tab did not show its page" differ_png sized-crop-1 sized-crop-2 &&
            e2e_check "no box titled 信息： after 分割" test "$box" = 0 && e2e_ok
    fi

    e2e_case "the close button ends the program with exit code 0"
    read -r x y w h < <(e2e_geometry "$main")
    e2e_click "$main" $((w - 25)) 10
    e2e_wait_exit 15
    e2e_check "exit code $E2E_CODE" test "$E2E_CODE" = 0 && e2e_ok
else
    e2e_case "the skinned main window"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
