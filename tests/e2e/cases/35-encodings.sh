# A UTF-8 novel without a byte-order mark whose 64 KB mark falls inside a character, given on the
# command line and split at 4 KB: every piece reads alone as UTF-8. Split again into fewer pieces, the
# folder holds one split afterwards, after one question about the earlier pieces.

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
os.makedirs(os.path.join(work, "u8"), exist_ok=True)
# A few ASCII letters and then lines of Chinese, as many letters as put the 64 KB mark inside a
# character; the text is about 200 KB.
body = "".join("第%d章 风云再起，天下大势。\n" % i for i in range(1, 6000)).encode("utf-8")
data = next(b"a" * k + body for k in range(1, 4) if (b"a" * k + body)[65536] & 0xC0 == 0x80)
open(os.path.join(work, "u8", "novel.txt"), "wb").write(data)
PY
u8="$work/u8"

# The pieces novel_NN.txt or novel_NNN.txt of $u8: how many there are, each read alone as UTF-8, and
# joined they are the novel.
u8_pieces_ok() {
    local piece count=0
    : >"$E2E_OUT/u8-joined.txt"
    for piece in $(ls "$u8" | grep -E '^novel_[0-9]+\.txt$' | sort); do
        iconv -f UTF-8 -t UTF-8 "$u8/$piece" >/dev/null 2>&1 || { echo "does not decode alone: $piece"; return 1; }
        cat "$u8/$piece" >>"$E2E_OUT/u8-joined.txt"
        count=$((count + 1))
    done
    [ "$count" = "$1" ] || { echo "$count pieces, not $1"; return 1; }
    cmp -s "$E2E_OUT/u8-joined.txt" "$u8/novel.txt"
}

e2e_start "$winwork\\u8\\novel.txt"
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a UTF-8 novel whose 64 KB mark falls inside a character splits at 4 KB into pieces that each read alone"
    e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 4        # 分割长度编辑框
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))              # 分割按钮
    size=$(stat -c %s "$u8/novel.txt")
    first=$(( (size + 4095) / 4096 ))
    if e2e_check "confirmation" e2e_answer_box Return 30 u8-confirm &&
       e2e_check "final message" e2e_answer_box Return 60; then
        count=$(ls "$u8" | grep -cE '^novel_[0-9]+\.txt$')
        e2e_check "pieces ($count)" u8_pieces_ok "$count" &&
            e2e_check "$count pieces for $size bytes" test "$count" -ge "$first" && e2e_ok
    fi

    e2e_case "split again into fewer pieces: one question about the earlier ones, and one split left"
    e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 64
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))
    if e2e_check "question about the earlier pieces" e2e_answer_box Return 30 u8-old-pieces &&
       e2e_check "confirmation" e2e_answer_box Return 30 &&
       e2e_check "final message" e2e_answer_box Return 60 u8-again-done; then
        sleep 0.5
        e2e_check "no further box" split_no_box &&
            e2e_check "only the new pieces" u8_pieces_ok $(( (size + 65535) / 65536 )) &&
            e2e_check "the earlier pieces in the trash" test "$(ls "$XDG_DATA_HOME/Trash/files" | grep -cE '^novel_[0-9]+')" -gt 0 &&
            e2e_ok
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "a UTF-8 novel split twice"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
