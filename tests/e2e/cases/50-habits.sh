# Windows habits: a file given on the command line, the whole split by keyboard alone, and the banner
# and status strip maximising and restoring the window on a double-click.

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
text = ("第一章 天下大势，分久必合，合久必分。Chapter one.\r\n".encode("gbk") * 100)[:3000]
open(os.path.join(work, "长 篇 小说.txt"), "wb").write(text)
PY
novel="$work/长 篇 小说.txt"
pieces() { for i in 01 02 03 04; do stat -c %s "$work/长 篇 小说_$i.txt" 2>/dev/null || echo missing; done | tr '\n' ' '; }

# Wine hands the program its arguments as Windows would: the path, with its spaces, as one argument.
e2e_start "$winwork\\长 篇 小说.txt"
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    xdotool windowfocus "$main"; sleep 0.5

    e2e_case "started with a file, the whole split is done by keyboard alone"
    # The focus starts in the first box; four Tabs reach the size box, whose text Tab selects.
    for i in 1 2 3 4; do xdotool key Tab; sleep 0.2; done
    xdotool type --delay 30 1; sleep 0.2
    xdotool key Tab; sleep 0.2; xdotool key Tab; sleep 0.2      # 命名编辑框, then 分割按钮
    xdotool key Return
    # Esc in the confirmation cancels: nothing is written. Enter on the button again, then Enter twice.
    if e2e_check "confirmation" e2e_answer_box Escape 15 keyboard-confirm; then
        sleep 0.5
        e2e_check "nothing written after Esc: $(pieces)" test "$(pieces)" = "missing missing missing missing "
        xdotool key Return
        if e2e_check "confirmation again" e2e_answer_box Return 15 &&
           e2e_check "final message" e2e_answer_box Return 30 keyboard-done; then
            cat "$work/长 篇 小说_0"[1-3].txt >"$E2E_OUT/joined-keyboard.txt" 2>/dev/null
            # Cuts fall between whole GBK characters: 1024, then 1023 (a character would cross 1024), the rest.
            e2e_check "piece sizes $(pieces)" test "$(pieces)" = "1024 1023 953 missing " &&
                e2e_check "pieces join to the file" cmp -s "$E2E_OUT/joined-keyboard.txt" "$novel" && e2e_ok
        fi
    fi

    e2e_case "a double-click on the banner or the status strip maximises and restores"
    read -r sw sh < <(xdotool getdisplaygeometry)
    read -r x0 y0 w0 h0 < <(e2e_geometry "$main")
    double_click() { e2e_move "$main" "$1" "$2"; sleep 0.3; xdotool click --repeat 2 --delay 60 1; sleep 1.2; }
    double_click 300 50                                          # banner, right of the tabs
    read -r x y w h < <(e2e_geometry "$main")
    e2e_shot double-click-maximised
    if e2e_check "maximised to $x $y $w $h, screen $sw x $sh" test "$x $y $w $h" = "0 0 $sw $sh"; then
        double_click 300 $((sh - 10))                            # status strip
        read -r x y w h < <(e2e_geometry "$main")
        e2e_check "restored to $x $y $w $h" test "$x $y $w $h" = "$x0 $y0 $w0 $h0" && e2e_ok
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "started with a file"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
