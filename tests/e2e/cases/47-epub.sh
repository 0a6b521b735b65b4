# 导出EPUB: a GBK novel with a preface, two volumes and their chapters, and a heading with < and &.
# Ctrl+L lists it; 导出EPUB… in the 章节目录 window asks for the title, author and cover (as guessed: the
# file's name, its 作者： line), and the book is written beside the novel. The validator passes it, and
# its navigation lists 前言 and the headings the window shows, volumes above their chapters. The window's
# buttons stand 24 px above its status strip: 导出EPUB… at (380, bottom - 59) 80 × 24.

python3 - "$work" <<'PY'
import sys, os
work = sys.argv[1]
def body(n):
    return "".join("　　第%d段，江湖之上风起云涌，英雄辈出，各显神通。\r\n" % p for p in range(30))
text = "江湖夜雨\r\n作者：某人\r\n\r\n　　一个关于江湖的故事。\r\n"
for volume, chapters in [("第一卷 风起", ["第一章 少年", "第二章 出山", "第三章 <剑>&刀"]),
                         ("第二卷 云涌", ["第四章 故人", "第五章 归来"])]:
    text += volume + "\r\n"
    for heading in chapters:
        text += heading + "\r\n" + body(len(text))
open(os.path.join(work, "江湖夜雨.txt"), "wb").write(text.encode("gbk"))
PY

# The book's navigation: one "level<TAB>title" a line, titles unescaped.
epub_contents() {
    python3 - "$1" <<'PY'
import sys, zipfile, re, html
nav = zipfile.ZipFile(sys.argv[1]).read("OEBPS/nav.xhtml").decode("utf-8")
nav = nav[nav.index("<nav"):nav.index("</nav>")]
depth = 0
for token in re.finditer(r"<ol>|</ol>|<a [^>]*>(.*?)</a>", nav):
    if token.group(0) == "<ol>": depth += 1
    elif token.group(0) == "</ol>": depth -= 1
    else: print("%d\t%s" % (depth, html.unescape(token.group(1))))
PY
}

epub_expected() {
    printf '1\t前言\n1\t第一卷 风起\n2\t第一章 少年\n2\t第二章 出山\n2\t第三章 <剑>&刀\n1\t第二卷 云涌\n2\t第四章 故人\n2\t第五章 归来\n'
}

epub_check() {
    local book=$1; shift
    java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -jar "$(command -v epubcheck)" --failonwarnings "$@" "$book"
}

epub_wait_file() {
    local i
    for i in $(seq 1 60); do [ -s "$1" ] && return 0; sleep 0.5; done
    return 1
}

e2e_start "$winwork\\江湖夜雨.txt"
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "导出EPUB… in the 章节目录 window writes a valid book whose contents are the window's list"
    xdotool windowfocus "$main"; sleep 0.3
    xdotool key ctrl+l
    if list=$(e2e_wait_window '章节目录' 20); then
        sleep 3
        read -r _ _ _ height < <(e2e_geometry "$list")
        e2e_click "$list" 420 $((height - 47))                                  # 导出EPUB…
        if form=$(e2e_wait_window '导出EPUB' 15); then
            sleep 0.5
            e2e_shot epub-form
            xdotool windowfocus "$form"; sleep 0.2
            xdotool key Return                                                   # 确定, the details as guessed
            if e2e_check "outcome" e2e_answer_box Return 60 epub-done &&
                e2e_check "no book" epub_wait_file "$work/江湖夜雨.epub"; then
                if command -v epubcheck >/dev/null; then
                    # Through java: the jar's own launcher needs a binfmt handler that containers lack.
                    e2e_check "epubcheck: $(epub_check "$work/江湖夜雨.epub" 2>&1 | grep -E 'ERROR|WARNING' | head -3)" \
                        epub_check "$work/江湖夜雨.epub" -q
                else
                    echo "epubcheck is not installed: the book is not validated"
                fi
                contents=$(epub_contents "$work/江湖夜雨.epub")
                e2e_check "contents: $contents" test "$contents" = "$(epub_expected)" &&
                    e2e_check "title and author" python3 -c "import sys, zipfile; opf = zipfile.ZipFile(sys.argv[1]).read('OEBPS/content.opf').decode(); sys.exit('<dc:title>江湖夜雨</dc:title>' not in opf or '<dc:creator>某人</dc:creator>' not in opf)" "$work/江湖夜雨.epub" &&
                    e2e_ok
            fi
        else
            e2e_fail "no 导出EPUB form"
        fi
    else
        e2e_fail "no 章节目录 window"
    fi
    e2e_stop
else
    e2e_fail "the program did not start"
fi
