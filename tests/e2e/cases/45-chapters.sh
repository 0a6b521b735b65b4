# 章节目录: a GBK novel with 【第N章】 headings, 第4章 missing, 第7章 twice, a line 第二十章 inside a
# paragraph and a closing 【终章】 that no built-in style knows. Ctrl+L lists it; the checks name the gap,
# the double and the false heading; a user style adds 终章; the false heading unticked; then the split
# page's 每章一个文本 writes pieces that each begin at a ticked heading. The window's status strip is
# read from Wine's trace (gdiplus), as no X tool reads its text. The window lies at (80, 60), 720 × 520:
# the list's first row near (100, 100), the style box at (10, 411), 应用样式 at (622, 411) 88 × 44,
# 导出所选章节 at (10, 461) 100 × 24.

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
numerals = "一二三四五六七八九十"
def body(n):
    return "".join("　　这是第%d段，江湖之上风起云涌，英雄辈出，各显神通。\r\n" % p for p in range(40))
text = "江湖录\r\n作者：某人\r\n\r\n"
for n in [1, 2, 3, 5, 6, 7, 7, 8, 9, 10, 11, 12]:
    name = numerals[n - 1] if n <= 10 else "十" + numerals[n - 11]
    text += "【第%s章】 风云第%d起\r\n" % (name, n) + body(n)
    if n == 9:
        # A line that looks like a heading, in the middle of a sentence.
        text += "　　他翻开那本旧书，看到的是\r\n第二十章\r\n　　的标题，心中一动。\r\n" + body(n)
text += "【终章】 归来\r\n" + body(13)
open(os.path.join(work, "chapters-list.txt"), "wb").write(text.encode("gbk"))
PY

# The status strip's texts since byte $1 of the trace hold $2.
chapters_status_has() { e2e_traced_texts gdiplus:GdipDrawString all "$1" | grep -qF "$2"; }
# Waits up to $3 seconds for it.
chapters_wait_status() {
    local i
    for i in $(seq 1 $(($3 * 2))); do
        chapters_status_has "$1" "$2" && return 0
        sleep 0.5
    done
    return 1
}
trace_size() { stat -c %s "$E2E_OUT/program.log"; }

# Every piece chapters-list_NN.txt begins (after the first, which holds the title) with a heading that
# is ticked, none with the unticked 第二十章, and together they are the novel.
chapters_pieces_ok() {
    python3 - "$work" <<'PY'
import sys, glob, os
work = sys.argv[1]
original = open(os.path.join(work, "chapters-list.txt"), "rb").read()
pieces = sorted(glob.glob(os.path.join(work, "chapters-list_[0-9][0-9].txt")))
joined = b""
firsts = []
for piece in pieces:
    data = open(piece, "rb").read()
    joined += data
    firsts.append(data.decode("gbk").split("\r\n", 1)[0])
if joined != original:
    sys.exit("the pieces do not join to the novel")
# The title, eleven chapters (第7章 twice) and 终章.
if len(pieces) != 14:
    sys.exit("%d pieces: %r" % (len(pieces), firsts))
for first in firsts[1:]:
    if not first.startswith("【"):
        sys.exit("a piece begins with %r" % first)
PY
}

WINEDEBUG=trace+gdiplus,trace+msgbox e2e_start "$winwork\\chapters-list.txt"
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5

    e2e_case "Ctrl+L lists the chapters and names the gap, the double and the false heading"
    mark=$(trace_size)
    xdotool windowfocus "$main"; sleep 0.3
    xdotool key ctrl+l
    if list=$(e2e_wait_window '章节目录' 20); then
        if e2e_check "no summary in the status strip" chapters_wait_status "$mark" "共" 30; then
            summary=$(e2e_traced_texts gdiplus:GdipDrawString all "$mark" | grep '^共' | tail -1)
            # 第4章 and 第13-19章 missing, 第7章 doubled, 10, 11, 12 after 20, 第二十章 inside a paragraph.
            e2e_check "summary: $summary" test "$summary" = "共13章，缺失2处，重复1处，顺序颠倒3处，段落中1处" && e2e_ok
        fi

        e2e_case "a message box over the window leaves the summary and the list's header drawn"
        import -window root -crop 700x50+90+93 +repage "$E2E_OUT/chapters-top-before.png"
        e2e_click "$list" 300 380; sleep 0.3                                    # below the rows: none selected
        e2e_click "$list" 60 473                                                # 导出所选章节
        if e2e_check "no message" e2e_answer_box Return 15; then
            sleep 0.5
            import -window root -crop 700x50+90+93 +repage "$E2E_OUT/chapters-top-after.png"
            changed=$(compare -metric AE "$E2E_OUT/chapters-top-before.png" "$E2E_OUT/chapters-top-after.png" null: 2>&1 |
                awk '{printf "%d", $1}')
            e2e_check "$changed pixels changed" test "$changed" -lt 50 && e2e_ok
        fi

        e2e_case "a style 【终章】* finds the closing chapter"
        mark=$(trace_size)
        e2e_paste_edit "$list" 100 430 "【终章】*"
        e2e_click "$list" 666 433                                               # 应用样式
        e2e_check "no new summary" chapters_wait_status "$mark" "共14章" 30 && e2e_ok

        e2e_case "unticking 第二十章 (the tenth row) takes the gap and the mark away"
        mark=$(trace_size)
        e2e_click "$list" 300 100; sleep 0.3                                    # the first row
        xdotool key Home; for _ in $(seq 1 9); do xdotool key Down; done; xdotool key space
        sleep 1
        import -window root -crop 720x520+80+60 +repage "$E2E_OUT/chapter-list.png"
        if e2e_check "no new summary" chapters_wait_status "$mark" "共13章" 15; then
            summary=$(e2e_traced_texts gdiplus:GdipDrawString all "$mark" | grep '^共' | tail -1)
            e2e_check "summary: $summary" test "$summary" = "共13章，缺失1处，重复1处" && e2e_ok
        fi

        e2e_case "每章一个文本 on the split page cuts only at the ticked headings"
        # The list, which stays above the main window it belongs to, is dragged by its caption off it.
        e2e_drag "$list" 300 10 440 380
        xdotool windowfocus "$main"; sleep 0.3
        e2e_click "$main" 317 10; sleep 0.8                                     # the main menu
        for key in Down Right Down Down Down Return; do xdotool key "$key"; sleep 0.3; done
        sleep 0.5
        e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))                  # 分割按钮
        if e2e_check "confirmation" e2e_answer_box Return 15 && e2e_check "outcome" e2e_answer_box Return 30; then
            e2e_check "pieces" chapters_pieces_ok && e2e_ok
        fi
    else
        e2e_fail "no 章节目录 window"
    fi
    e2e_stop
else
    e2e_fail "the program did not start"
fi
