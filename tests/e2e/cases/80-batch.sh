# 批量处理: a folder of 20 small novels, in GBK, UTF-8 and UTF-16 LE with its mark, dropped on the main
# window as a file manager drops it (XDND, tests/e2e/xdnd-drop.py); the 批量处理 window lists them, and
# 开始 splits each by chapters (the main menu's 按章节, 4 KB on the split page) into a folder named
# after it. Each novel's pieces join back into it, and every piece after the first begins at a heading.
# The window lies at (100, 80), 760 × 540: 开始 at (10, 479) 80 × 26.

batch_novels="$work/batch-novels"
mkdir -p "$batch_novels"
python3 - "$batch_novels" <<'PY'
import sys, os
folder = sys.argv[1]
encodings = [("gbk", b""), ("utf-8", b""), ("utf-16-le", b"\xff\xfe")]
for n in range(20):
    name, bom = encodings[n % 3]
    text = "第%d部小说\r\n作者：某人\r\n" % (n + 1)
    for c in range(1, 6 + n % 4):
        text += "第%d章 风云第%d起\r\n" % (c, c)
        text += "".join("　　这是第%d段，江湖之上风起云涌，英雄辈出，各显神通。\r\n" % p for p in range(30))
    open(os.path.join(folder, "小说%02d.txt" % (n + 1)), "wb").write(bom + text.encode(name))
PY

# Each novel's folder holds its pieces: together (without their repeated marks) they are the novel,
# and each after the first begins with 第.
batch_pieces_ok() {
    python3 - "$batch_novels" <<'PY'
import sys, os, glob
folder = sys.argv[1]
novels = sorted(glob.glob(os.path.join(folder, "*.txt")))
if len(novels) != 20:
    sys.exit("%d novels" % len(novels))
for novel in novels:
    original = open(novel, "rb").read()
    bom = b"\xff\xfe" if original.startswith(b"\xff\xfe") else b""
    encoding = "utf-16-le" if bom else ("utf-8" if novels.index(novel) % 3 == 1 else "gbk")
    stem = os.path.splitext(os.path.basename(novel))[0]
    pieces = sorted(glob.glob(os.path.join(folder, stem, stem + "_*.txt")))
    if len(pieces) < 2:
        sys.exit("%s: %d pieces" % (stem, len(pieces)))
    joined = bom
    for i, piece in enumerate(pieces):
        data = open(piece, "rb").read()
        if not data.startswith(bom):
            sys.exit("%s lacks the mark" % piece)
        joined += data[len(bom):]
        if i > 0 and not data[len(bom):].decode(encoding).startswith("第"):
            sys.exit("%s begins with %r" % (piece, data[len(bom):][:20]))
    if joined != original:
        sys.exit("%s: the pieces do not join to the novel" % stem)
PY
}

WINEDEBUG=trace+msgbox e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a folder dropped on the main window lists its novels in 批量处理, and 开始 splits each by chapters"
    xdotool windowfocus "$main"; sleep 0.3
    e2e_click "$main" 317 10; sleep 0.8                                     # the main menu: 按章节
    for key in Down Right Down Down Return; do xdotool key "$key"; sleep 0.3; done
    sleep 0.5
    e2e_set_edit "$main" $((51 + 102 + 24)) $((82 + 102 + 10)) 4            # 分割长度编辑框
    if e2e_check "the drop was refused" /usr/bin/python3 "$here/xdnd-drop.py" "$main" 200 200 "$batch_novels"; then
        if batch=$(e2e_wait_window '批量处理' 20); then
            sleep 2
            e2e_click "$batch" 50 492                                       # 开始
            if summary=$(e2e_box_text 60); then
                sleep 1.5
                xdotool windowfocus "$batch"; sleep 0.5
                import -window root -crop 760x540+100+80 +repage "$E2E_OUT/batch-window.png"
                e2e_check "summary: $summary" grep -qF "完成20个，跳过0个，失败0个" <<<"$summary" &&
                    e2e_check "pieces" batch_pieces_ok && e2e_ok
            else
                e2e_fail "no summary"
            fi
        else
            e2e_fail "no 批量处理 window"
        fi
    fi
    e2e_stop
else
    e2e_fail "the program did not start"
fi
