# Splitting and replacing through the real dialogs, checked byte for byte on the files written.
# SplitPage's group box is at (48, 1) of the page and the page at (3, 81) of the main window, so a
# control at (x, y) in the box is at (x + 51, y + 82) in the window.

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
# A UTF-8 novel with a BOM: three-byte characters and four-byte ones, so that 1 KB falls inside them.
line = "第一章 天下大势，分久必合，合久必分。𠀀😀 Chapter one.\r\n"
open(os.path.join(work, "novel.txt"), "wb").write(b"\xef\xbb\xbf" + (line * 60).encode("utf-8"))
open(os.path.join(work, "typed.txt"), "wb").write(("天下大势 " * 300).encode("gbk"))
open(os.path.join(work, "book_01.txt"), "wb").write(("第一章 " * 500).encode("gbk"))
os.makedirs(os.path.join(work, "many"), exist_ok=True)
open(os.path.join(work, "many.txt"), "wb").write(b"x" * 200000)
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

# Checks the pieces base_01.txt ... of a split of $1 in $2: each at most $3 bytes, beginning with the
# BOM when the text does, valid in encoding $4 on its own, and all of them together the text.
split_pieces_ok() {
    local text=$1 base=$2 size=$3 encoding=$4 bom=0 piece
    [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] && bom=3
    : >"$E2E_OUT/joined.txt"
    [ "$bom" = 3 ] && head -c 3 "$text" >"$E2E_OUT/joined.txt"
    for piece in "$base"_[0-9][0-9].txt; do
        [ -e "$piece" ] || return 1
        [ "$(stat -c %s "$piece")" -le "$size" ] || { echo "too large: $piece"; return 1; }
        iconv -f "$encoding" -t UTF-8 "$piece" >/dev/null 2>&1 || { echo "does not decode alone: $piece"; return 1; }
        if [ "$bom" = 3 ]; then
            [ "$(head -c 3 "$piece" | od -An -tx1 | tr -d ' ')" = efbbbf ] || { echo "no BOM: $piece"; return 1; }
            tail -c +4 "$piece" >>"$E2E_OUT/joined.txt"
        else
            cat "$piece" >>"$E2E_OUT/joined.txt"
        fi
    done
    cmp -s "$E2E_OUT/joined.txt" "$text"
}

split_no_box() { ! xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1; }

# Replaces the whole text of the edit box at window coordinates (x, y) of window $1 by $4.
split_set_box() {
    e2e_click "$1" "$2" "$3"
    xdotool key End; xdotool key shift+Home; sleep 0.1
    xdotool type --delay 10 "$4"; sleep 0.2
}

e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a UTF-8 novel with a BOM chosen through the open dialog splits into 1 KB pieces that each read alone"
    e2e_click "$main" $((51 + 248 + 36)) $((82 + 22 + 10))         # 打开路径按钮
    if e2e_check "open dialog" e2e_choose_file "$winwork\\novel.txt"; then
        sleep 0.5
        e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 1   # 分割长度编辑框
        e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))          # 分割按钮
        if e2e_check "confirmation" e2e_answer_box Return 15 split-confirm &&
           e2e_check "final message" e2e_answer_box Return 30 split-done; then
            count=$(ls "$work"/novel_[0-9][0-9].txt 2>/dev/null | wc -l)
            e2e_check "$count pieces" test "$count" -ge 5 &&
                e2e_check "pieces" split_pieces_ok "$work/novel.txt" "$work/novel" 1024 UTF-8 && e2e_ok
        fi
    fi

    e2e_case "a path typed into the box is the one split"
    split_set_box "$main" $((51 + 102 + 64)) $((82 + 22 + 10)) "$winwork\\typed.txt"   # 打开路径编辑框
    split_set_box "$main" $((51 + 102 + 45)) $((82 + 142 + 10)) typed                   # 命名编辑框
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))
    if e2e_check "confirmation" e2e_answer_box Return 15 &&
       e2e_check "final message" e2e_answer_box Return 30; then
        e2e_check "pieces" split_pieces_ok "$work/typed.txt" "$work/typed" 1024 GBK && e2e_ok
    fi

    e2e_case "a split that would overwrite its own source is refused"
    cp "$work/book_01.txt" "$E2E_OUT/book_01.before"
    split_set_box "$main" $((51 + 102 + 64)) $((82 + 22 + 10)) "$winwork\\book_01.txt"
    split_set_box "$main" $((51 + 102 + 45)) $((82 + 142 + 10)) book
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))
    if e2e_check "refusal" e2e_answer_box Return 15 split-refused; then
        sleep 0.5
        e2e_check "no second message" split_no_box &&
            e2e_check "source unchanged" cmp -s "$work/book_01.txt" "$E2E_OUT/book_01.before" &&
            e2e_check "no other piece" test ! -e "$work/book_02.txt" && e2e_ok
    fi

    e2e_case "Esc stops a long split after whole pieces and the window goes on"
    split_set_box "$main" $((51 + 102 + 64)) $((82 + 22 + 10)) "$winwork\\many.txt"
    split_set_box "$main" $((51 + 102 + 64)) $((82 + 62 + 10)) "$winwork\\many"        # 保存路径编辑框
    split_set_box "$main" $((51 + 102 + 45)) $((82 + 142 + 10)) e
    e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 0.001
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))
    if e2e_check "confirmation" e2e_answer_box Return 30; then
        sleep 1.5
        xdotool key Escape
        if e2e_check "stopped message" e2e_answer_box Return 30; then
            written=$(ls "$work/many" | wc -l)
            wrong=$(find "$work/many" -type f ! -size 1c | wc -l)
            e2e_check "$written pieces written, $wrong not whole" test "$written" -gt 0 -a "$written" -lt 200000 -a "$wrong" = 0 &&
                e2e_check "window still there" e2e_wait_window "$E2E_TITLE" 5 >/dev/null && e2e_ok
        fi
    fi
    rm -f "$work"/many/*

    e2e_case "closing the window while a long split runs stops it after whole pieces, tells it, then closes"
    split_set_box "$main" $((51 + 102 + 45)) $((82 + 142 + 10)) m
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))
    if e2e_check "confirmation" e2e_answer_box Return 30; then
        sleep 1.5
        e2e_shot split-progress
        e2e_click "$main" 405 10                                        # close button
        if e2e_check "stopped message" e2e_answer_box Return 30 split-stopped &&
           e2e_check "window closed" e2e_wait_gone "$E2E_TITLE" 15; then
            written=$(ls "$work/many" | wc -l)
            wrong=$(find "$work/many" -type f ! -size 1c | wc -l)
            e2e_check "$written pieces written, $wrong not whole" test "$written" -gt 0 -a "$written" -lt 200000 -a "$wrong" = 0 &&
                e2e_ok
        fi
    fi
    e2e_stop
    e2e_start
    main=$(e2e_wait_window "$E2E_TITLE" 40)
    sleep 1.5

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
