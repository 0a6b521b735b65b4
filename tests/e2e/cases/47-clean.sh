# 文本整理: a GBK novel with site advertisements and a ragged layout, opened on the replace page, is
# cleaned from the main menu's 文本整理… with the default rules and 排版 (both on at a first start) and
# written as UTF-8 with a BOM; the result is checked byte for byte against a reference made here, and
# the previous version is in the Recycle Bin. The window lies at (100, 70), 760 × 600: 输出编码 at
# (10, 298) 180 × 24, 预览 at (10, 538), 整理原文件 at (524, 538) 110 × 28.

python3 - "$work" <<'PY'
import sys, os, re
work = sys.argv[1]
text = "江湖夜雨\r\n  作者：某人  \r\n\r\n\r\n"
for n, name in enumerate(["一", "二", "三"], 1):
    text += "第%s章 风起第%d回\r\n\r\n" % (name, n)
    text += "   他抬起头，看见远山。   \r\n"
    text += "本章未完，请点击下一页继续阅读\r\n"
    text += "\t她笑了笑，没有说话。（未完待续）\r\n\r\n\r\n\r\n"
    text += "　　　手机用户请浏览m.example.com阅读，更优质的阅读体验。\r\n"
    text += "风吹过&nbsp;山岗，www.example.com 夜色渐深。\r\n"
    text += "　　天亮了。\r\n"
text += "\r\n\r\n"
open(os.path.join(work, "clean-gbk.txt"), "wb").write(text.encode("gbk"))

# The reference: the default rules, then 排版, then UTF-8 with a BOM and CR LF.
deletes = ["本章未完，请点击下一页", "请点击下一页继续阅读", "手机用户请浏览", "手机阅读请访问", "一秒记住",
           "首发域名", "最新章节请访问", "无弹窗广告", "加入书签，方便阅读"]
out, pending, emitted, after_heading = [], 0, False, False
for line in text.split("\r\n")[:-1]:
    if any(d in line for d in deletes):
        continue
    line = line.replace("&nbsp;", "")
    line = re.sub(r"[（(]未完待续[。.]*[)）]", "", line)
    line = re.sub(r"(?:https?://|www\.)[A-Za-z0-9./?=_%&#:~+-]+", "", line)
    body = line.strip(" \t\u3000\r")
    if not body:
        pending += 1
        continue
    heading = re.match(r"第[一二三四五六七八九十]+章", body) is not None
    if emitted and (heading or after_heading or pending > 0):
        out.append("")
    out.append(body if heading else "\u3000\u3000" + body)
    emitted, after_heading, pending = True, heading, 0
open(os.path.join(work, "clean-gbk.expected"), "wb").write(b"\xef\xbb\xbf" + "".join(l + "\r\n" for l in out).encode("utf-8"))
PY
cp "$work/clean-gbk.txt" "$E2E_OUT/clean-gbk.original"
export XDG_DATA_HOME="$E2E_OUT/data-home"
mkdir -p "$XDG_DATA_HOME"

e2e_start
if main=$(e2e_wait_window "$E2E_TITLE" 40); then
    sleep 1.5
    e2e_case "a GBK novel cleaned with the default rules and 排版 into UTF-8 with a BOM, the old one in the Recycle Bin"
    e2e_click "$main" 95 50; sleep 0.5                                  # tab 文本替换
    e2e_click "$main" $((51 + 11 + 33)) $((82 + 95 + 33))               # 按钮1 打开文本
    if e2e_check "open dialog" e2e_choose_file "$winwork\\clean-gbk.txt"; then
        sleep 0.5
        e2e_click "$main" 317 10; sleep 0.8                             # the main menu
        # 分割方式, 文本命名, 分割长度单位, 输出编码, the two options, 章节目录…, 导出EPUB…, then 文本整理….
        for key in Down Down Down Down Down Down Down Down Down Return; do xdotool key "$key"; sleep 0.2; done
        if clean=$(e2e_wait_window '^文本整理$' 20); then
            sleep 1
            e2e_click "$clean" 100 310; sleep 0.8                       # 输出编码 ▾
            for key in Down Down Down Down Return; do xdotool key "$key"; sleep 0.2; done   # UTF-8 BOM
            sleep 1
            e2e_click "$clean" 55 552; sleep 4                          # 预览
            read -r cx cy cw ch < <(e2e_geometry "$clean")
            import -window root -crop ${cw}x${ch}+$cx+$cy +repage "$E2E_OUT/clean-window.png"
            e2e_click "$clean" 579 552                                  # 整理原文件
            if e2e_check "answer" e2e_answer_box Return 20 clean-done; then
                e2e_check "cleaned novel" cmp "$work/clean-gbk.txt" "$work/clean-gbk.expected" &&
                    e2e_check "previous version in the trash" cmp "$XDG_DATA_HOME/Trash/files/clean-gbk（替换前）.txt" \
                        "$E2E_OUT/clean-gbk.original" && e2e_ok
            fi
        else
            e2e_fail "no window titled 文本整理"
        fi
    fi
    xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1
else
    e2e_case "文本整理"
    e2e_fail "no window titled $E2E_TITLE"
fi
e2e_stop
