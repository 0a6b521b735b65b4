# Helpers for driving the real program on an X display like a person would: find windows by title,
# click at window coordinates, type, take screenshots and read their pixels.

E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
E2E_EXE="$E2E_ROOT/build/win/TarnelTXT.exe"
E2E_OUT="$E2E_ROOT/build/e2e"
E2E_TITLE='TarnelTXT分割器 V2.0'

e2e_passed=0
e2e_failed=0
e2e_current=""

e2e_case() { e2e_current=$1; printf '[ RUN      ] %s\n' "$1"; }
e2e_ok() { e2e_passed=$((e2e_passed + 1)); printf '[       OK ] %s\n' "$e2e_current"; }
e2e_fail() {
    e2e_failed=$((e2e_failed + 1))
    printf '[  FAILED  ] %s: %s\n' "$e2e_current" "$*"
    import -window root "$E2E_OUT/failed-$(echo "$e2e_current" | tr -c 'A-Za-z0-9' '_').png" 2>/dev/null || true
}
# e2e_check DESCRIPTION COMMAND...: records a failure when the command fails; returns its status.
e2e_check() {
    local what=$1; shift
    if "$@"; then return 0; fi
    e2e_fail "$what"
    return 1
}
e2e_summary() { printf '%d passed, %d failed\n' "$e2e_passed" "$e2e_failed"; [ "$e2e_failed" -eq 0 ]; }

# Waits up to $2 seconds (default 20) for a visible window whose title is exactly $1; prints its id.
e2e_wait_window() {
    local title=$1 limit=${2:-20} i id
    for i in $(seq 1 $((limit * 4))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.25
    done
    return 1
}

e2e_wait_gone() {
    local title=$1 limit=${2:-10} i
    for i in $(seq 1 $((limit * 4))); do
        xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    return 1
}

# Prints "X Y W H" of a window.
e2e_geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# Moves the pointer to window coordinates (x, y) of window $1, and optionally clicks.
e2e_move() {
    local g; g=($(e2e_geometry "$1"))
    xdotool mousemove $((g[0] + $2)) $((g[1] + $3))
}
e2e_click() {
    e2e_move "$@"
    sleep 0.2
    xdotool click 1
    sleep 0.6
}

e2e_shot() { import -window root "$E2E_OUT/$1.png"; }

# Colour of a screen pixel of a screenshot as RRGGBB.
e2e_pixel() { convert "$E2E_OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# Starts the program in the background, with the arguments given; E2E_PID is the Wine process. Each
# start begins from the defaults, what an earlier case chose or moved forgotten, unless
# E2E_KEEP_SETTINGS=1 (a restart that is to find them).
e2e_start() {
    [ "${E2E_KEEP_SETTINGS:-0}" = 1 ] || wine reg delete 'HKCU\Software\TarnelTXT' /f >/dev/null 2>&1
    wine "$E2E_EXE" "$@" >"$E2E_OUT/program.log" 2>&1 &
    E2E_PID=$!
}

# Waits up to $1 seconds for the program to end; E2E_CODE becomes its exit code, or "timeout".
e2e_wait_exit() {
    local limit=${1:-15} i
    E2E_CODE=timeout
    for i in $(seq 1 $((limit * 4))); do
        if ! kill -0 "$E2E_PID" 2>/dev/null; then
            wait "$E2E_PID"; E2E_CODE=$?
            return 0
        fi
        sleep 0.25
    done
    return 1
}

e2e_stop() {
    kill "$E2E_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
}

# Serves $1 as the clipboard's text until e2e_clip_end, for a ctrl+v: xdotool type does not deliver
# characters outside ASCII to a Wine window, a paste does.
e2e_clip_begin() {
    printf '%s' "$1" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
    E2E_CLIP=$!
    sleep 0.3
}
e2e_clip_end() {
    kill "$E2E_CLIP" 2>/dev/null
    wait "$E2E_CLIP" 2>/dev/null
}

# Puts a full path into the open-file dialog (its file name box has the focus) and confirms it: typed
# as a person would, or pasted when it holds characters outside ASCII.
e2e_choose_file() {
    local dialog
    dialog=$(e2e_wait_window '打开' 15) || return 1
    xdotool windowfocus "$dialog"; sleep 0.3
    if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
        e2e_clip_begin "$1"
        xdotool key ctrl+v; sleep 0.5
        e2e_clip_end
    else
        xdotool type --delay 15 "$1"
    fi
    sleep 0.3
    xdotool key Return
    e2e_wait_gone '打开' 10
}

# Pastes a text into the edit box at window coordinates (x, y) of window $1 through the clipboard, in
# place of what it held.
e2e_paste_edit() {
    e2e_clip_begin "$4"
    e2e_click "$1" "$2" "$3"
    xdotool key End; xdotool key --repeat 40 BackSpace
    xdotool key ctrl+v; sleep 0.5
    e2e_clip_end
}

# Prints the whole text of the edit box at window coordinates (x, y) of window $1, copied through the
# clipboard, as no X tool reads a Wine control's text.
e2e_edit_text() {
    e2e_click "$1" "$2" "$3"
    xdotool key End shift+Home ctrl+c; sleep 0.5
    xclip -o -selection clipboard 2>/dev/null
    xdotool key End
}

# Prints the texts that Wine's trace of the program (started with WINEDEBUG=trace+CHANNEL) shows
# passed to the function $1 ("msgbox:MSGBOX_OnInit", "gdiplus:GdipDrawString"), the last one only
# when $2 is "last", each on a line of its own otherwise; only the trace after byte $3 is read. The
# trace writes L"..." with \XXXX for each UTF-16 unit outside ASCII, surrogate pairs as two.
e2e_traced_texts() {
    python3 - "$E2E_OUT/program.log" "$1" "${2:-all}" "${3:-0}" <<'PY'
import re, sys
log, function, which, offset = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with open(log, "rb") as f:
    f.seek(offset)
    trace = f.read().decode("ascii", errors="replace")
texts = re.findall(r"trace:" + re.escape(function) + r' \(?(?:[0-9A-Fa-f]+, )?L"((?:[^"\\]|\\.)*)"', trace)
escapes = {"n": "\n", "r": "\r", "t": "\t"}
def decode(text):
    units = re.sub(r"\\(?:([0-9a-fA-F]{4})|(.))",
                   lambda m: chr(int(m.group(1), 16)) if m.group(1) else escapes.get(m.group(2), m.group(2)), text)
    return units.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")
if which == "last":
    print(decode(texts[-1]) if texts else "")
else:
    for text in texts:
        print(decode(text).replace("\n", " "))
PY
}

# Answers the message box that shows up within $1 seconds with Return and prints its text; the program
# must have been started with WINEDEBUG=trace+msgbox, as no X tool reads a box's text.
e2e_box_text() {
    e2e_answer_box Return "${1:-30}" || return 1
    e2e_traced_texts msgbox:MSGBOX_OnInit last
}

# Waits up to $2 seconds (default 10) until the window with id $1 is no longer shown.
e2e_wait_id_gone() {
    local i
    for i in $(seq 1 $((${2:-10} * 4))); do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.25
    done
    return 1
}

# Answers the message box titled 信息： with a key (Return by default) and waits until that box has
# gone (another box with the same title may follow it); fails when none shows up. $3 names a
# screenshot of the box.
e2e_answer_box() {
    local box
    box=$(e2e_wait_window '信息：' "${2:-15}") || return 1
    [ -n "${3:-}" ] && e2e_shot "$3"
    xdotool windowfocus "$box"; sleep 0.2
    xdotool key "${1:-Return}"
    e2e_wait_id_gone "$box" 10
}

# Replaces the whole text of the edit box at window coordinates (x, y) of window $1 by $4.
e2e_set_edit() {
    e2e_click "$1" "$2" "$3"
    xdotool key End; xdotool key --repeat 40 BackSpace
    xdotool type --delay 15 "$4"; sleep 0.2
}

# Presses at window coordinates (x, y) of window $1 and drags by (dx, dy) in five steps, as a hand does.
e2e_drag() {
    local i
    e2e_move "$1" "$2" "$3"; sleep 0.3
    xdotool mousedown 1; sleep 0.5
    for i in 1 2 3 4 5; do xdotool mousemove_relative -- $(($4 / 5)) $(($5 / 5)); sleep 0.2; done
    xdotool mouseup 1; sleep 1
}
