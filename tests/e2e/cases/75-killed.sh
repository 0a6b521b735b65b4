# The program ended halfway through a replace, as Task Manager or a power cut would end it (SIGKILL to
# the Wine process while the new version is being written): the file is the original byte for byte,
# and the unfinished new version beside it is what is left. Started again, opening the file names that
# leftover and what it is, and 是 moves it to the Recycle Bin. Message boxes are read from Wine's trace.

killed_txt="$work/killed.txt"
python3 - "$killed_txt" <<'PY'
import sys
# Some 150 MB of GBK: the replace takes long enough to be caught writing.
open(sys.argv[1], "wb").write(("第一回 天下大势，分久必合，合久必分。\r\n" * 4000000).encode("gbk"))
PY
cp "$killed_txt" "$E2E_OUT/killed.original"
export XDG_DATA_HOME="$E2E_OUT/data-home"
mkdir -p "$XDG_DATA_HOME"

WINEDEBUG=trace+msgbox e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a replace killed while it writes leaves the file as it was and its new version beside it"
    e2e_click "$main" 95 50; sleep 0.5                                  # tab 文本替换
    e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))               # 按钮1 打开文本
    if e2e_check "open dialog" e2e_choose_file "$winwork\\killed.txt"; then
        sleep 0.5
        e2e_paste_edit "$main" $((51 + 93 + 50)) $((82 + 19 + 10)) 分久必合  # 编辑框1
        e2e_paste_edit "$main" $((51 + 93 + 50)) $((82 + 52 + 10)) 合久必分  # 编辑框2
        # 按钮2 开始替换, clicked without e2e_click's pause after it: the polling starts at once.
        e2e_move "$main" $((51 + 250 + 33)) $((82 + 95 + 33)); sleep 0.2
        xdotool click 1
        # Killed as soon as its new version shows up, while the writing goes on.
        for i in $(seq 1 400); do
            compgen -G "$work/killed.txt.*.tmp" >/dev/null && break
            sleep 0.05
        done
        kill -9 "$E2E_PID"
        wait "$E2E_PID" 2>/dev/null
        sleep 1
        e2e_check "file as it was" cmp "$killed_txt" "$E2E_OUT/killed.original" &&
            e2e_check "new version left beside it" test -n "$(ls "$work"/killed.txt.*.tmp 2>/dev/null)" &&
            e2e_ok
    fi
else
    e2e_case "a replace killed while it writes"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop

WINEDEBUG=trace+msgbox e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "opened again, the file's leftover is named and goes to the Recycle Bin on 是"
    e2e_click "$main" 95 50; sleep 0.5                                  # tab 文本替换
    e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))               # 按钮1 打开文本
    left=$(ls "$work"/killed.txt.*.tmp 2>/dev/null | head -1)
    if [ -n "$left" ] && e2e_check "open dialog" e2e_choose_file "$winwork\\killed.txt"; then
        # Return answers 是, the default button.
        question=$(e2e_box_text 15 | tr -d '\r\n')
        e2e_check "question names the leftover: $question" \
            grep -q "^上次替换或分割没有完成，留下了1个文件：.*killed.txt.[0-9]*.tmp（未完成的替换写出的新文本）要把它们放入回收站吗" \
            <<<"$question" &&
            e2e_check "leftover gone from the folder" test ! -e "$left" &&
            e2e_check "leftover in the Recycle Bin" test -e "$XDG_DATA_HOME/Trash/files/${left##*/}" &&
            e2e_check "file as it was" cmp "$killed_txt" "$E2E_OUT/killed.original" &&
            e2e_ok
    else
        e2e_fail "no leftover to find"
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "opened again, the file's leftover is named"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
rm -f "$killed_txt" "$work"/killed.txt.*.tmp "$E2E_OUT/killed.original"
