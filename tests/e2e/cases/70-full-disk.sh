# A disk that fills up for real: a 2 MiB tmpfs as drive T: of the prefix. Splitting into it stops at
# the first piece that does not fit, keeps the whole pieces before it and no part of that one, and says
# so; replacing in a file on it, whose new version cannot fit beside it, leaves the file byte for byte
# and no temporary file. The answers are read from Wine's trace of each message box it shows (the
# msgbox debug channel).

full_mount="$E2E_OUT/full-disk"
full_drive="$WINEPREFIX/dosdevices/t:"
full_previous_trap=$(trap -p EXIT | sed "s/^trap -- '\\(.*\\)' EXIT\$/\\1/")

full_disk_cleanup() {
    rm -f "$full_drive"
    mountpoint -q "$full_mount" && umount "$full_mount"
}

full_set_box() {
    e2e_click "$1" "$2" "$3"
    xdotool key End; xdotool key shift+Home; sleep 0.1
    xdotool type --delay 10 "$4"; sleep 0.2
}

# The pieces full_NN.txt in $1 are the first pieces of `split -b` of the source, each whole; prints
# how many there are.
full_pieces_whole() {
    local folder=$1 expected=$2 n=0 piece
    for piece in "$folder"/*; do
        [ -e "$piece" ] || continue
        n=$((n + 1))
        [ "$(basename "$piece")" = "$(printf 'full_%02d.txt' "$n")" ] || { echo "unexpected: $piece" >&2; return 1; }
        cmp -s "$piece" "$expected/$(printf 'x%02d' $((n - 1)))" || { echo "not whole: $piece" >&2; return 1; }
    done
    echo "$n"
}

mkdir -p "$full_mount"
if ! mount -t tmpfs -o size=2m tarnel-full-disk "$full_mount" 2>/dev/null; then
    e2e_case "a full disk"
    printf '[  SKIPPED ] a tmpfs cannot be mounted here (not root, or no mount rights in this container)\n'
else
    trap "full_disk_cleanup; $full_previous_trap" EXIT
    ln -sfn "$full_mount" "$full_drive"
    python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
# Two bytes a character and CRLF line ends, so every even offset is a character boundary and the 300 KB
# pieces are exactly what split -b cuts.
line = "第一章 天下大势，分久必合，合久必分。\r\n"
open(os.path.join(work, "full.txt"), "wb").write((line.replace(" ", "　") * 96000).encode("gbk"))
# About 1.2 MB: its new version cannot fit beside it on a 2 MiB disk.
open(os.path.join(work, "full-replace.txt"), "wb").write(("Chapter 风云再起 " * 80000).encode("gbk"))
PY
    mkdir -p "$E2E_OUT/full-expected" "$full_mount/pieces"
    (cd "$E2E_OUT/full-expected" && split -b 307200 -d "$work/full.txt" x)
    full_total=$(ls "$E2E_OUT/full-expected" | wc -l)

    WINEDEBUG=trace+msgbox e2e_start
    if main=$(e2e_wait_window "$E2E_TITLE" 40); then
        sleep 1.5
        e2e_case "splitting onto a disk that fills up keeps only whole pieces and says how many"
        full_set_box "$main" $((51 + 102 + 64)) $((82 + 22 + 10)) "$winwork\\full.txt"   # 打开路径编辑框
        full_set_box "$main" $((51 + 102 + 64)) $((82 + 62 + 10)) 'T:\pieces'           # 保存路径编辑框
        full_set_box "$main" $((51 + 102 + 45)) $((82 + 142 + 10)) full                 # 命名编辑框
        e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 300                  # 分割长度编辑框
        e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))                          # 分割按钮
        if e2e_check "confirmation" e2e_answer_box Return 15; then
            answer=$(e2e_box_text 60)
            printf '    answer: %s\n' "$(echo "$answer" | tr -d '\r' | tr '\n' ' ')"
            if written=$(full_pieces_whole "$full_mount/pieces" "$E2E_OUT/full-expected"); then
                e2e_check "$written of $full_total pieces written" test "$written" -ge 1 -a "$written" -lt "$full_total" &&
                    e2e_check "the answer says the split failed after $written pieces" \
                        grep -q "分割未完成：已写入${written}个文本（共${full_total}个），1个未能写入" <<<"$answer" &&
                    e2e_check "the answer gives the reason" grep -q '原因：.' <<<"$answer" &&
                    e2e_check "the source is whole" cmp -s "$work/full.txt" <(cat "$E2E_OUT"/full-expected/x*) && e2e_ok
            else
                e2e_fail "a piece on the full disk is not whole"
            fi
        fi

        e2e_case "replacing in a file on a full disk leaves it byte for byte and no temporary file"
        rm -rf "$full_mount/pieces"
        cp "$work/full-replace.txt" "$full_mount/novel.txt"
        e2e_click "$main" 95 50; sleep 0.5                                  # tab 文本替换
        e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))               # 按钮1 打开文本
        if e2e_check "open dialog" e2e_choose_file 'T:\novel.txt'; then
            sleep 0.5
            e2e_set_edit "$main" $((51 + 93 + 50)) $((82 + 19 + 10)) Chapter   # 编辑框1
            e2e_set_edit "$main" $((51 + 93 + 50)) $((82 + 52 + 10)) CHAPTER   # 编辑框2
            e2e_click "$main" $((51 + 250 + 33)) $((82 + 95 + 33))             # 按钮2 开始替换
            answer=$(e2e_box_text 60)
            printf '    answer: %s\n' "$(echo "$answer" | tr -d '\r' | tr '\n' ' ')"
            e2e_check "the answer says the file stays as it was" grep -q '无法写入新的文本，文件保持原样' <<<"$answer" &&
                e2e_check "the file is byte for byte the original" cmp -s "$full_mount/novel.txt" "$work/full-replace.txt" &&
                e2e_check "nothing else is on the disk: $(ls "$full_mount" | tr '\n' ' ')" \
                    test "$(ls -A "$full_mount")" = novel.txt && e2e_ok
        fi
        xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
    else
        e2e_case "a full disk"
        e2e_fail "no window titled $E2E_TITLE"
    fi
    e2e_stop
    full_disk_cleanup
    eval "trap -- '$full_previous_trap' EXIT"
fi
