# The main menu: opened by a click on its caption button and by F10, 按章节 chosen, GBK and UTF-8 novels
# split at chapter headings, and a restart that finds the mode and the skin colour remembered.
# SplitPage's controls at (x, y) in its group box are at (x + 51, y + 82) in the main window; the
# main-menu button is at (304, 1) .. (331, 20).

python3 - "$work" <<'PY'
import sys, os, random
work = sys.argv[1]
random.seed(15)
numerals = "一二三四五六七八九十"
def chinese(n):
    if n <= 10: return numerals[n - 1]
    if n < 20: return "十" + numerals[n - 11]
    return numerals[n // 10 - 1] + "十" + ("" if n % 10 == 0 else numerals[n % 10 - 1])
# A title and a preface, then 30 chapters of 600 to 2,600 bytes (GBK) under headings of every kind.
text = "风云录\r\n\r\n　　序：江湖之事，说来话长。\r\n"
for n in range(1, 31):
    heading = "第%s章 风云第%d起" % (chinese(n), n) if n % 3 else "　　第%d回 英雄聚首" % n
    lines = [heading]
    for _ in range(random.randint(15, 60)):
        lines.append("　　" + "江湖之上，风起云涌，英雄辈出。"[:random.randint(3, 15)])
    text += "\r\n".join(lines) + "\r\n"
open(os.path.join(work, "chapters-gbk.txt"), "wb").write(text.encode("gbk"))
open(os.path.join(work, "chapters-u8.txt"), "wb").write(b"\xef\xbb\xbf" + text.encode("utf-8"))
PY

# Every piece of the split of $1 named $2_NN.txt: at most $3 bytes, each after the first beginning with
# a chapter heading (after the byte-order mark and any spaces), and all of them together the text.
chapter_pieces_ok() {
    python3 - "$@" <<'PY'
import sys, glob, re
text, base, size, encoding = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
pieces = sorted(glob.glob(glob.escape(base) + "_[0-9][0-9].txt"))
original = open(text, "rb").read()
bom = b"\xef\xbb\xbf" if original.startswith(b"\xef\xbb\xbf") else b""
heading = re.compile("^[ 　]*(第[0-9０-９零〇一二三四五六七八九十百千万两]+[章回节卷集部篇]|序章|楔子|引子|尾声|后记|番外)")
joined = bom
if len(pieces) < 5:
    sys.exit("only %d pieces" % len(pieces))
for i, piece in enumerate(pieces):
    data = open(piece, "rb").read()
    if len(data) > size:
        sys.exit("%s holds %d bytes" % (piece, len(data)))
    if bom and not data.startswith(bom):
        sys.exit("%s has no BOM" % piece)
    body = data[len(bom):]
    first = body.decode(encoding).split("\r\n", 1)[0]
    if i > 0 and not heading.match(first):
        sys.exit("%s begins with %r" % (piece, first))
    joined += body
if joined != original:
    sys.exit("the pieces do not join to the text")
PY
}

# The screen around the button changes when a menu drops below it.
menu_shown() { [ "$(compare -metric AE "$E2E_OUT/$1.png" "$E2E_OUT/$2.png" null: 2>&1 | awk '{printf "%d", $1}')" -gt 500 ]; }
menu_hidden() { ! menu_shown "$@"; }
# Below the button, left of the cycling advert label; the pointer is moved away first, taking the
# button's tooltip with it.
menu_crop() {
    xdotool mousemove 5 1000; sleep 0.5
    import -window root -crop 70x120+$((mx + 304))+$((my + 21)) +repage "$E2E_OUT/$1.png"
}
# Splits the file $1 (a full Windows path) into 4 KB pieces; the base name stays the file's.
split_by_menu_mode() {
    e2e_click "$main" $((51 + 248 + 36)) $((82 + 22 + 10))                 # 打开路径按钮
    e2e_choose_file "$1" || return 1
    sleep 0.5
    e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 4             # 分割长度编辑框
    e2e_click "$main" $((51 + 254 + 33)) $((82 + 94 + 33))                    # 分割按钮
    e2e_answer_box Return 15 "$2-confirm" && e2e_answer_box Return 30 "$2-done"
}
settings_value() { wine reg query 'HKCU\Software\TarnelTXT' /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n {print $3}'; }

e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    read -r mx my mw mh < <(e2e_geometry "$main")
    e2e_move "$main" 200 150; sleep 0.3

    e2e_case "a click on the main-menu button drops the menu below it, and 按章节 is chosen in it by keys"
    menu_crop menu-closed
    e2e_click "$main" 317 10; sleep 0.8
    menu_crop menu-clicked
    if e2e_check "no menu below the button" menu_shown menu-closed menu-clicked; then
        # 分割方式, into its submenu, down to the third mode.
        for key in Down Right Down Down Return; do xdotool key "$key"; sleep 0.3; done
        sleep 0.5; menu_crop menu-chosen
        e2e_check "the menu stayed open" menu_hidden menu-closed menu-chosen &&
            e2e_check "SplitMode $(settings_value SplitMode)" test "$(settings_value SplitMode)" = 0x2 && e2e_ok
    fi

    e2e_case "F10 opens the menu, and Esc closes it (the screenshot docs/main-menu.png shows 按章节 marked)"
    xdotool windowfocus "$main"; sleep 0.3
    xdotool key F10; sleep 0.8
    menu_crop menu-f10
    if e2e_check "no menu after F10" menu_shown menu-closed menu-f10; then
        xdotool key Down; sleep 0.3; xdotool key Right; sleep 0.8
        import -window root -crop 620x330+$mx+$my +repage "$E2E_OUT/main-menu.png"
        xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.5
        menu_crop menu-escaped
        e2e_check "the menu stayed open after Esc" menu_hidden menu-closed menu-escaped && e2e_ok
    fi

    e2e_case "Alt alone opens the menu too"
    xdotool windowfocus "$main"; sleep 0.3
    xdotool key alt; sleep 0.8
    menu_crop menu-alt
    if e2e_check "no menu after Alt" menu_shown menu-closed menu-alt; then
        xdotool key Escape; sleep 0.5
        menu_crop menu-alt-escaped
        e2e_check "the menu stayed open after Esc" menu_hidden menu-closed menu-alt-escaped && e2e_ok
    fi

    for novel in "chapters-gbk gbk" "chapters-u8 utf-8"; do
        set -- $novel
        e2e_case "按章节 splits the $2 novel into pieces within 4 KB that begin at chapter headings"
        if e2e_check "split" split_by_menu_mode "$winwork\\$1.txt" "$1"; then
            e2e_check "pieces" chapter_pieces_ok "$work/$1.txt" "$work/$1" 4096 "$2" && e2e_ok
        fi
    done

    e2e_case "a colour picked, then the program closed and started again: mode and colour remembered"
    e2e_click "$main" 155 50; sleep 0.5                                       # tab 皮肤设置
    e2e_click "$main" $((3 + 92 + 40)) $((81 + 8 + 10))                       # the picker's list
    e2e_click "$main" $((3 + 92 + 40)) $((81 + 8 + 20 + 2 * 16 + 8))          # third entry: 红色
    sleep 0.5; e2e_shot remembered-before
    before=$(e2e_pixel remembered-before $((mx + 250)) $((my + 60)))
    e2e_click "$main" 405 10                                                  # close
    e2e_wait_exit 15
    wineserver -w
    rm -f "$work"/chapters-gbk_[0-9][0-9].txt
    E2E_KEEP_SETTINGS=1 e2e_start
    if main=$(e2e_wait_window "$E2E_TITLE" 40); then
        sleep 1.5
        read -r mx my mw mh < <(e2e_geometry "$main")
        e2e_shot remembered-after
        after=$(e2e_pixel remembered-after $((mx + 250)) $((my + 60)))
        if e2e_check "banner $before, after the restart $after" test "$after" = "$before" &&
           e2e_check "split after the restart" split_by_menu_mode "$winwork\\chapters-gbk.txt" restarted; then
            e2e_check "pieces after the restart" chapter_pieces_ok "$work/chapters-gbk.txt" "$work/chapters-gbk" 4096 gbk &&
                e2e_ok
        fi
    else
        e2e_fail "no window after the restart"
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "the main menu"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
