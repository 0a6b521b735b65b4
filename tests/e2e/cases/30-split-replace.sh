# Splitting and replacing through the real dialogs, checked byte for byte on the files written.
# SplitPage's group box is at (48, 1) of the page and the page at (3, 81) of the main window, so a
# control at (x, y) in the box is at (x + 51, y + 82) in the window.

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
line = "第一章 天下大势，分久必合，合久必分。Chapter one: ab AB aB.\r\n".encode("gbk")
text = (line * 200)[:5000]
open(os.path.join(work, "novel.txt"), "wb").write(text)
open(os.path.join(work, "replace.txt"), "wb").write("甲aBcABab乙 空 格　全角\r\n".encode("gbk"))
# A UTF-8 novel: 风云 is E9 A3 8E E4 BA 91, and 衡 (E8 A1 A1) holds what GBK reads as a full-width space.
novel = "".join("第%d回 风云再起\n　　衡山派的风云人物，说“风云”二字。\n\n" % i for i in range(1, 400))
open(os.path.join(work, "novel-u8.txt"), "wb").write(novel.encode("utf-8"))
open(os.path.join(work, "novel-u8.expected"), "wb").write(novel.replace("风云", "雷电").encode("utf-8"))
PY
cp "$work/novel-u8.txt" "$E2E_OUT/novel-u8.original"
# Replacing sends the previous version to the Recycle Bin, Wine's XDG trash: one of our own here.
export XDG_DATA_HOME="$E2E_OUT/data-home"
mkdir -p "$XDG_DATA_HOME"

# Pastes a text into the edit box at window coordinates (x, y) of window $1 through the clipboard, as
# typing does not reach a Wine edit box with Chinese characters.
e2e_paste_edit() {
    local clip
    printf '%s' "$4" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    clip=$!
    sleep 0.3
    e2e_click "$1" "$2" "$3"
    xdotool key End; xdotool key --repeat 40 BackSpace
    xdotool key ctrl+v; sleep 0.5
    kill "$clip" 2>/dev/null
    wait "$clip" 2>/dev/null
}

e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a file chosen through the open dialog splits into 1 KB pieces"
    e2e_click "$main" $((51 + 248 + 36)) $((82 + 22 + 10))         # 打开路径按钮
    if e2e_check "open dialog" e2e_choose_file "$winwork\\novel.txt"; then
        sleep 0.5
        e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 1   # 分割长度编辑框
        e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))          # 分割按钮
        if e2e_check "confirmation" e2e_answer_box Return 15 split-confirm &&
           e2e_check "final message" e2e_answer_box Return 30 split-done; then
            sizes=$(for i in 01 02 03 04 05; do stat -c %s "$work/novel_$i.txt" 2>/dev/null || echo missing; done | tr '\n' ' ')
            cat "$work"/novel_0[1-5].txt >"$E2E_OUT/joined.txt" 2>/dev/null
            e2e_check "piece sizes $sizes" test "$sizes" = "1024 1024 1024 1024 904 " &&
                e2e_check "no sixth piece" test ! -e "$work/novel_06.txt" &&
                e2e_check "pieces join to the file" cmp -s "$E2E_OUT/joined.txt" "$work/novel.txt" && e2e_ok
        fi
    fi

    e2e_case "a file opened on the replace page is rewritten with the replacement"
    e2e_click "$main" 95 50; sleep 0.5                                  # tab 文本替换
    e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))               # 按钮1 打开文本
    if e2e_check "open dialog" e2e_choose_file "$winwork\\replace.txt"; then
        sleep 0.5
        e2e_set_edit "$main" $((51 + 93 + 50)) $((82 + 19 + 10)) ab     # 编辑框1
        e2e_set_edit "$main" $((51 + 93 + 50)) $((82 + 52 + 10)) X      # 编辑框2
        e2e_click "$main" $((51 + 250 + 33)) $((82 + 95 + 33))          # 按钮2 开始替换
        if e2e_check "answer" e2e_answer_box Return 15 replace-done; then
            expected=$(printf '甲XcXX乙 空 格　全角\r\n' | iconv -f UTF-8 -t GBK | od -An -tx1)
            actual=$(od -An -tx1 "$work/replace.txt")
            e2e_check "replaced file" test "$actual" = "$expected" && e2e_ok
        fi
    fi

    e2e_case "a Chinese word pasted into the box is replaced in a UTF-8 novel, the old one in the Recycle Bin"
    e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))               # 按钮1 打开文本
    if e2e_check "open dialog" e2e_choose_file "$winwork\\novel-u8.txt"; then
        sleep 0.5
        e2e_paste_edit "$main" $((51 + 93 + 50)) $((82 + 19 + 10)) 风云  # 编辑框1
        e2e_paste_edit "$main" $((51 + 93 + 50)) $((82 + 52 + 10)) 雷电  # 编辑框2
        e2e_click "$main" $((51 + 250 + 33)) $((82 + 95 + 33))          # 按钮2 开始替换
        if e2e_check "answer" e2e_answer_box Return 15 replace-u8-done; then
            e2e_check "replaced novel" cmp "$work/novel-u8.txt" "$work/novel-u8.expected" &&
                e2e_check "previous version in the trash" cmp "$XDG_DATA_HOME/Trash/files/novel-u8（替换前）.txt" \
                    "$E2E_OUT/novel-u8.original" && e2e_ok
        fi
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "split and replace"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
