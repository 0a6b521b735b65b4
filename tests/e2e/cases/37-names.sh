# Names in any script: a GBK novel in a folder named with an accented letter, Hangul and an emoji,
# itself named with a CJK character outside GBK and outside the BMP, opened from the command line and
# through the dialogs, split and replaced; the paths and the names of the pieces keep every character.
# Then a 1 GiB text split into pieces of 0.001 KB: planning it keeps the window painting and Esc stops
# it with nothing asked and nothing written. Message boxes and the status strip are read from Wine's
# trace (msgbox, gdiplus), as no X tool reads their text.

names_folder="$work/names/Amélie的书 한국 😀"
names_novel="$names_folder/𠀀传说.txt"
names_winnovel="$winwork\\names\\Amélie的书 한국 😀\\𠀀传说.txt"
mkdir -p "$names_folder"
python3 - "$names_novel" "$E2E_OUT" <<'PY'
import sys, os
novel, out = sys.argv[1], sys.argv[2]
# Eight chapters of about 3.2 KB in GBK, CRLF line ends: about 26 KB.
text = "".join("第%d章 风云再起\r\n" % c +
               "".join("　　天下大势，分久必合，合久必分。第%d段，风云人物。\r\n" % p for p in range(60))
               for c in range(1, 9))
open(novel, "wb").write(text.encode("gbk"))
open(os.path.join(out, "names-novel.original"), "wb").write(text.encode("gbk"))
open(os.path.join(out, "names-novel.expected"), "wb").write(text.replace("风云人物", "江湖豪杰").encode("gbk"))
open(os.path.join(out, "names-novel.count"), "w").write(str(text.count("风云人物")))
PY
# Replacing sends the previous version to the Recycle Bin, Wine's XDG trash: one of our own here.
export XDG_DATA_HOME="$E2E_OUT/data-home"
mkdir -p "$XDG_DATA_HOME"

# The folder holds the novel and its pieces 𠀀传说_01.txt ... and nothing else: each piece at most $1
# bytes, GBK on its own, and all of them together the novel; prints how many there are.
names_pieces_ok() {
    local n=0 name
    : >"$E2E_OUT/names-joined.txt"
    for name in $(ls "$names_folder" | LC_ALL=C sort); do
        [ "$name" = 𠀀传说.txt ] && continue
        n=$((n + 1))
        [ "$name" = "$(printf '𠀀传说_%02d.txt' "$n")" ] || { echo "unexpected: $name" >&2; return 1; }
        [ "$(stat -c %s "$names_folder/$name")" -le "$1" ] || { echo "too large: $name" >&2; return 1; }
        iconv -f GBK -t UTF-8 "$names_folder/$name" >/dev/null 2>&1 || { echo "not GBK alone: $name" >&2; return 1; }
        cat "$names_folder/$name" >>"$E2E_OUT/names-joined.txt"
    done
    [ "$n" -ge $(( ($(stat -c %s "$names_novel") + $1 - 1) / $1 )) ] || { echo "$n pieces" >&2; return 1; }
    cmp -s "$E2E_OUT/names-joined.txt" "$names_novel" || { echo "the pieces do not join to the novel" >&2; return 1; }
    echo "$n"
}

# The path box and the name box of the split page hold the novel's path and its base name.
names_boxes_ok() {
    local path name
    path=$(e2e_edit_text "$1" $((51 + 102 + 64)) $((82 + 22 + 10)))       # 打开路径编辑框
    name=$(e2e_edit_text "$1" $((51 + 102 + 45)) $((82 + 142 + 10)))      # 命名编辑框
    e2e_check "path box: $path" test "$path" = "$names_winnovel" &&
        e2e_check "name box: $name" test "$name" = 𠀀传说
}

# Splits the novel at $2 KB in the split page of window $1 and checks the answer and the pieces.
names_split() {
    local answer count
    e2e_set_edit "$1" $((51 + 102 + 24)) $((82 + 102 + 10)) "$2"           # 分割长度编辑框
    e2e_click "$1" $((51 + 254 + 33)) $((82 + 94 + 33))                    # 分割按钮
    e2e_check "confirmation" e2e_answer_box Return 15 || return 1
    answer=$(e2e_box_text 30)
    printf '    answer: %s\n' "$(echo "$answer" | tr -d '\r' | tr '\n' ' ')"
    e2e_check "the answer says the split is done" grep -q '^分割完毕' <<<"$answer" || return 1
    count=$(names_pieces_ok $(($2 * 1024))) || { e2e_fail "pieces"; return 1; }
    printf '    %s pieces\n' "$count"
}

names_started=$(date +%s)
WINEDEBUG=trace+msgbox e2e_start "$names_winnovel"
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a novel named in several scripts given on the command line splits into pieces named after it"
    names_boxes_ok "$main" && names_split "$main" 4 && e2e_ok

    e2e_case "the same novel chosen through the open dialog splits again"
    rm -f "$names_folder"/𠀀传说_*.txt
    e2e_set_edit "$main" $((51 + 102 + 45)) $((82 + 142 + 10)) other       # a name the choice replaces
    e2e_click "$main" $((51 + 248 + 36)) $((82 + 22 + 10))                 # 打开路径按钮
    if e2e_check "open dialog" e2e_choose_file "$names_winnovel"; then
        sleep 0.5
        names_boxes_ok "$main" && names_split "$main" 8 && e2e_ok
    fi
    rm -f "$names_folder"/𠀀传说_*.txt

    e2e_case "Chinese text pasted into the replace page is replaced in the novel, the old one in the Recycle Bin"
    e2e_click "$main" 95 50; sleep 0.5                                     # tab 文本替换
    e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))                  # 按钮1 打开文本
    if e2e_check "open dialog" e2e_choose_file "$names_winnovel"; then
        sleep 0.5
        e2e_paste_edit "$main" $((51 + 93 + 50)) $((82 + 19 + 10)) 风云人物   # 编辑框1
        e2e_paste_edit "$main" $((51 + 93 + 50)) $((82 + 52 + 10)) 江湖豪杰   # 编辑框2
        e2e_click "$main" $((51 + 250 + 33)) $((82 + 95 + 33))             # 按钮2 开始替换
        answer=$(e2e_box_text 15)
        printf '    answer: %s\n' "$(echo "$answer" | tr -d '\r' | tr '\n' ' ')"
        e2e_check "the answer names the file and the count" test "$(echo "$answer" | tr -d '\r' | tr '\n' ' ')" = \
            "替换完毕：𠀀传说.txt 替换了$(cat "$E2E_OUT/names-novel.count")处，删除了0个空行。 " &&
            e2e_check "replaced novel" cmp "$names_novel" "$E2E_OUT/names-novel.expected" &&
            e2e_check "previous version in the trash" \
                cmp "$XDG_DATA_HOME/Trash/files/𠀀传说（替换前）.txt" "$E2E_OUT/names-novel.original" &&
            e2e_ok
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "a novel named in several scripts"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
printf '    names: %d s\n' $(($(date +%s) - names_started))

# A 1 GiB text split into pieces of 0.001 KB: checking it and finding its cuts takes long enough to
# watch the window and stop it. Pixels are compared among screenshots of the same run: the status
# strip along the bottom, and the label of 分割按钮, black when enabled and grey when disabled.
names_strip() { convert "$E2E_OUT/$1.png" -crop "380x20+$((big_g[0] + 2))+$((big_g[1] + 278))" +repage "$E2E_OUT/$1-strip.png"; }
names_strips_same() { compare -metric AE "$E2E_OUT/$1-strip.png" "$E2E_OUT/$2-strip.png" null: 2>/dev/null; }
names_strips_differ() { ! names_strips_same "$@"; }
names_no_box() { ! xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1; }
names_label_min() {
    convert "$E2E_OUT/$1.png" -crop "40x20+$((big_g[0] + 318))+$((big_g[1] + 199))" +repage -colorspace Gray \
        -format '%[fx:round(100*minima)]' info:
}
# Waits up to $2 seconds until the trace after byte $3 shows the status strip drawn with a text that
# begins with the one $1 stands for (as the trace writes it); prints the seconds it took from $4.
names_wait_drawn() {
    local i
    for i in $(seq 1 $(($2 * 50))); do
        if tail -c +"$3" "$E2E_OUT/program.log" | grep -a 'GdipDrawString (' | grep -aqF "L\"$1"; then
            awk -v now="$(date +%s.%N)" -v from="$4" 'BEGIN { printf "%.3f\n", now - from }'
            return 0
        fi
        sleep 0.02
    done
    return 1
}
# Waits up to $2 seconds, from $3, until the status strip looks as in screenshot $1 again, and prints
# how long that took. The strip is compared by its pixels: the skin caches the text it has drawn
# before, so a text drawn again need not reach the trace.
names_wait_strip() {
    local end
    end=$(awk -v now="$(date +%s.%N)" -v wait="$2" 'BEGIN { printf "%.3f\n", now + wait }')
    while awk -v now="$(date +%s.%N)" -v end="$end" 'BEGIN { exit !(now < end) }'; do
        e2e_shot big-poll; names_strip big-poll
        if names_strips_same "$1" big-poll; then
            awk -v now="$(date +%s.%N)" -v from="$3" 'BEGIN { printf "%.3f\n", now - from }'
            return 0
        fi
        sleep 0.05
    done
    return 1
}
big_started=$(date +%s)
yes abcdefghij | head -c 1G >"$work/big.txt"
printf '    1 GiB text written in %d s\n' $(($(date +%s) - big_started))
WINEDEBUG=trace+msgbox,trace+gdiplus e2e_start "$winwork\\big.txt"
if main=$(e2e_wait_window "$E2E_TITLE" 60); then
    sleep 1.5
    e2e_case "planning a split of a 1 GiB text keeps the window painting, and Esc stops it with nothing asked or written"
    big_failed=$e2e_failed
    big_g=($(e2e_geometry "$main"))
    e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 0.001    # 分割长度编辑框
    sleep 0.5
    e2e_shot big-idle; names_strip big-idle
    pressed_at=$(stat -c %s "$E2E_OUT/program.log")
    e2e_move "$main" $((51 + 254 + 33)) $((82 + 94 + 33)); sleep 0.3   # 分割按钮
    xdotool click 1; t=$(date +%s.%N)
    # 正在 in the trace's escapes: the planning status, 正在检查文本 or 正在查找分割处.
    if shown=$(names_wait_drawn '\6b63\5728' 60 "$pressed_at" "$t"); then
        printf '    planning shown %.2f s after the press\n' "$shown"
        sleep 0.5; e2e_shot big-planning-1; names_strip big-planning-1
        sleep 0.7; e2e_shot big-planning-2; names_strip big-planning-2
        statuses=$(e2e_traced_texts gdiplus:GdipDrawString all "$pressed_at" | grep '^正在' | uniq)
        printf '    %s\n' "$(head -n 1 <<<"$statuses")" "…" "$(tail -n 1 <<<"$statuses")"
        xdotool key Escape; t=$(date +%s.%N)
        e2e_check "the planning statuses read as such" \
            test -z "$(grep -vE '^正在(检查文本|查找分割处)：[0-9]+\.[0-9]/1024\.0 MB，按Esc停止$' <<<"$statuses")"
        e2e_check "the planning status changes: $(wc -l <<<"$statuses") of them" test "$(wc -l <<<"$statuses")" -ge 2
        e2e_check "the strip shows planning" names_strips_differ big-idle big-planning-1
        e2e_check "the strip is repainted while planning" names_strips_differ big-planning-1 big-planning-2
        e2e_check "the button is grey while planning" \
            test "$(names_label_min big-planning-2)" -gt "$(names_label_min big-idle)"
        # The usual status back in the strip once the job has ended.
        if stopped=$(names_wait_strip big-idle 10 "$t"); then
            printf '    stopped %.2f s after Esc\n' "$stopped"
            sleep 2
            e2e_shot big-stopped; names_strip big-stopped
            e2e_check "the usual status is back" names_strips_same big-idle big-stopped
            e2e_check "the button is black again" test "$(names_label_min big-stopped)" = "$(names_label_min big-idle)"
            e2e_check "no message box" names_no_box
            e2e_check "no message box traced" test -z "$(e2e_traced_texts msgbox:MSGBOX_OnInit all "$pressed_at")"
            e2e_check "no piece written: $(ls "$work" | grep '^big_' | head -n 3 | tr '\n' ' ')" \
                test -z "$(ls "$work" | grep '^big_')"
            [ "$e2e_failed" = "$big_failed" ] && e2e_ok
        else
            e2e_fail "planning did not stop within 10 s of Esc"
        fi
    else
        e2e_fail "no planning status within 60 s of the press"
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "planning a split of a 1 GiB text"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
rm -f "$work/big.txt"
printf '    1 GiB planning: %d s\n' $(($(date +%s) - big_started))
