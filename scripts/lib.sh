# Shared by scripts/run, scripts/test and the end-to-end tests: installs what is missing, prepares the
# project's Wine prefix and starts an X server when there is none. Source it; it defines functions only
# and the few variables below.

TARNEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Wine takes its code page from the locale, and any LC_* variable of the caller would override LANG.
unset LC_ALL LC_CTYPE LC_COLLATE LC_MESSAGES LC_NUMERIC LC_TIME LC_MONETARY
export LANG=zh_CN.UTF-8
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# Wine must not offer to download its browser and .NET runtimes while a prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}

TARNEL_PACKAGES="g++ cmake ninja-build googletest g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev dpkg-dev
  wine wine64 xvfb xauth xdotool xclip openbox imagemagick locales fonts-arphic-uming fonts-wqy-zenhei python3 perl
  coreutils procps opencc python3-xlib zlib1g-dev libz-mingw-w64-dev epubcheck"
# What scripts/fuzz needs besides: clang with its libFuzzer and sanitizer run-times, and
# llvm-symbolizer for readable stack traces of findings.
TARNEL_FUZZ_PACKAGES="clang libclang-rt-14-dev llvm"

tarnel_log() { printf '[tarnel] %s\n' "$*" >&2; }

# Installs every package that is not installed yet (those named as arguments too), the zh_CN.UTF-8
# locale, and the sources of the libraries both trees build themselves (tarnel_fetch_source,
# tarnel_fetch_npm_source).
tarnel_install() {
    local missing=() p
    for p in $TARNEL_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        tarnel_log "installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
    # Wine takes its ANSI code page from the locale: zh_CN.UTF-8 gives 936, but only once generated.
    if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
        tarnel_log "generating the zh_CN.UTF-8 locale"
        sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
        locale-gen >/dev/null
    fi
    tarnel_fetch_source pcre2
    tarnel_fetch_npm_source opencc
}

# Where the fetched sources stay between builds: outside the tracked files, and kept by a fresh
# configure of either tree.
TARNEL_THIRD_PARTY=$TARNEL_ROOT/build/third_party

# Adds a deb-src entry beside every entry of Debian's archive (deb822 .sources files and one-line .list
# files alike), in files of our own, so that apt-get source reaches the same archive and suites the
# packages come from. Other vendors' repositories are left out: most publish no sources.
tarnel_add_deb_src() {
    local dir=/etc/apt/sources.list.d f
    local debian='/debian(-security)?/?([[:space:]]|$)'
    local stanzas="" lines=""
    for f in "$dir"/*.sources; do
        [ -f "$f" ] || continue
        [ "$f" = "$dir/tarnel-deb-src.sources" ] && continue
        # A deb822 file is paragraphs of fields; comments go, continuation lines (a leading blank) stay.
        stanzas+=$(awk -v debian="$debian" 'BEGIN { RS = ""; FS = "\n" } {
            types = ""; uris = ""; body = ""; enabled = 1
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^#/) continue
                field = tolower($i)
                if (field ~ /^types:/) { types = $i; continue }
                if (field ~ /^uris:/) uris = $i
                if (field ~ /^enabled:[[:space:]]*no/) enabled = 0
                body = body $i "\n"
            }
            if (enabled && types ~ /[:[:space:]]deb([[:space:]]|$)/ && uris ~ debian)
                printf "Types: deb-src\n%s\n", body
        }' "$f")$'\n\n'
    done
    for f in /etc/apt/sources.list "$dir"/*.list; do
        [ -f "$f" ] || continue
        [ "$f" = "$dir/tarnel-deb-src.list" ] && continue
        lines+=$(grep -E '^[[:space:]]*deb[[:space:]]' "$f" | grep -E "$debian" |
            sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)$'\n'
    done
    if [ -z "${stanzas//$'\n'/}" ] && [ -z "${lines//$'\n'/}" ]; then
        tarnel_log "no entry of Debian's archive in the APT sources: cannot add deb-src"
        return 1
    fi
    [ -z "${stanzas//$'\n'/}" ] || printf '%s' "$stanzas" >"$dir/tarnel-deb-src.sources"
    [ -z "${lines//$'\n'/}" ] || printf '%s' "$lines" >"$dir/tarnel-deb-src.list"
}

# Fetches the Debian source package NAME at the version cmake/NAME.pin names into
# $TARNEL_THIRD_PARTY/NAME, once: its .dsc and upstream tarball must have the SHA-256 sums written
# there before anything is unpacked; dpkg-source then checks the other files against the .dsc and
# unpacks them with Debian's patches applied. The folder is left alone when it holds that version.
tarnel_fetch_source() {
    local name=$1 pin="$TARNEL_ROOT/cmake/$1.pin" key value
    local version="" dsc_sha256="" orig="" orig_sha256=""
    while IFS='=' read -r key value; do
        case $key in
        version) version=$value ;;
        dsc_sha256) dsc_sha256=$value ;;
        orig) orig=$value ;;
        orig_sha256) orig_sha256=$value ;;
        esac
    done < <(grep -v '^#' "$pin")
    local dest="$TARNEL_THIRD_PARTY/$name"
    [ -f "$dest/.fetched-$version" ] && return 0
    if ! apt-cache showsrc "$name" 2>/dev/null | grep -qx "Version: $version"; then
        tarnel_add_deb_src
        apt-get update -qq
    fi
    tarnel_log "fetching the source of $name $version"
    local work="$TARNEL_THIRD_PARTY/.$name-fetch" log="$TARNEL_THIRD_PARTY/.$name-fetch.log"
    rm -rf "$work"
    mkdir -p "$work"
    # As root, apt downloads into a folder its sandbox user cannot write and says so: harmless.
    if ! (cd "$work" && apt-get source -qq --download-only "$name=$version" >"$log" 2>&1); then
        cat "$log" >&2
        tarnel_log "apt-get source $name=$version failed: is $version still in the archive? (cmake/$name.pin)"
        return 1
    fi
    local dsc="$work/${name}_${version#*:}.dsc" sum file
    for file in "$dsc:$dsc_sha256" "$work/$orig:$orig_sha256"; do
        sum=$(sha256sum "${file%:*}" | cut -d' ' -f1)
        if [ "$sum" != "${file##*:}" ]; then
            tarnel_log "${file%:*}: SHA-256 $sum, not the ${file##*:} cmake/$name.pin expects"
            return 1
        fi
    done
    # The .dsc's signature cannot be checked without Debian's developer keys (apt checked the
    # archive's); its sums of the other files can.
    if ! (cd "$work" && dpkg-source -x "$dsc" >"$log" 2>&1); then
        cat "$log" >&2
        tarnel_log "dpkg-source could not unpack $dsc"
        return 1
    fi
    rm -rf "$dest" "$log"
    mv "$work" "$dest"
    touch "$dest/.fetched-$version"
}

# Fetches the npm package NAME at the version cmake/NAME.pin names into $TARNEL_THIRD_PARTY/NAME, once:
# its tarball must have the SHA-256 sum written there before anything is unpacked. The folder is left
# alone when it holds that version.
tarnel_fetch_npm_source() {
    local name=$1 pin="$TARNEL_ROOT/cmake/$1.pin" key value
    local version="" tarball="" tarball_sha256=""
    while IFS='=' read -r key value; do
        case $key in
        version) version=$value ;;
        tarball) tarball=$value ;;
        tarball_sha256) tarball_sha256=$value ;;
        esac
    done < <(grep -v '^#' "$pin")
    local dest="$TARNEL_THIRD_PARTY/$name"
    [ -f "$dest/.fetched-$version" ] && return 0
    tarnel_log "fetching the source of $name $version"
    local work="$TARNEL_THIRD_PARTY/.$name-fetch" log="$TARNEL_THIRD_PARTY/.$name-fetch.log"
    if ! command -v npm >/dev/null; then
        tarnel_log "installing npm"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null
    fi
    rm -rf "$work"
    mkdir -p "$work"
    if ! (cd "$work" && npm pack --silent "$name@$version" >"$log" 2>&1); then
        cat "$log" >&2
        tarnel_log "npm pack $name@$version failed: is npm installed, and $version still published? (cmake/$name.pin)"
        return 1
    fi
    local sum
    sum=$(sha256sum "$work/$tarball" | cut -d' ' -f1)
    if [ "$sum" != "$tarball_sha256" ]; then
        tarnel_log "$work/$tarball: SHA-256 $sum, not the $tarball_sha256 cmake/$name.pin expects"
        return 1
    fi
    if ! tar -xzf "$work/$tarball" -C "$work" >"$log" 2>&1; then
        cat "$log" >&2
        tarnel_log "could not unpack $work/$tarball"
        return 1
    fi
    rm -rf "$dest" "$log"
    mv "$work" "$dest"
    touch "$dest/.fetched-$version"
}

# Makes $WINEPREFIX (default: build/wineprefix) once: a 64-bit prefix in which 宋体 and SimSun name an
# installed Song face, since no installed font carries those names, and crashes print a backtrace.
tarnel_prepare_prefix() {
    export WINEPREFIX=${WINEPREFIX:-$TARNEL_ROOT/build/wineprefix}
    if [ ! -f "$WINEPREFIX/.tarnel-ready-3" ]; then
        tarnel_log "preparing the Wine prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        # A UTF-16 .reg file reads the same whatever locale this shell started in; names passed on
        # wine's command line would be decoded with the locale of the moment.
        local reg="$WINEPREFIX/fonts.reg" face='AR PL UMing CN' name
        {
            printf 'Windows Registry Editor Version 5.00\r\n\r\n'
            printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
            for name in 宋体 SimSun 新宋体 NSimSun; do printf '"%s"="%s"\r\n' "$name" "$face"; done
            # A crashing test must end with its backtrace, not wait on Wine's crash dialog.
            printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n'
        } | iconv -f UTF-8 -t UTF-16 >"$reg"
        wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
        wineserver -w
        if ! grep -q '"ACP"="936"' "$WINEPREFIX/system.reg"; then
            tarnel_log "$WINEPREFIX was made with another code page than 936; is zh_CN.UTF-8 generated?"
            return 1
        fi
        if ! grep -q '"\\x5b8b\\x4f53"="AR PL UMing CN"' "$WINEPREFIX/user.reg"; then
            tarnel_log "the font replacement for 宋体 did not reach $WINEPREFIX"
            return 1
        fi
        touch "$WINEPREFIX/.tarnel-ready-3"
    fi
}

# Starts an Xvfb of our own on a free display and exports DISPLAY; tarnel_stop_xvfb ends it.
tarnel_start_xvfb() {
    local n=${1:-}
    if [ -z "$n" ]; then
        n=90
        while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
    fi
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    TARNEL_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    tarnel_log "Xvfb did not start on :$n"
    return 1
}

# Starts a window manager on $DISPLAY, as a desktop has one: Wine leaves maximising and restoring to it.
tarnel_start_wm() {
    openbox >/dev/null 2>&1 &
    TARNEL_WM_PID=$!
    sleep 1
}

tarnel_stop_wm() {
    if [ -n "${TARNEL_WM_PID:-}" ]; then
        kill "$TARNEL_WM_PID" 2>/dev/null || true
        wait "$TARNEL_WM_PID" 2>/dev/null || true
        TARNEL_WM_PID=
    fi
}

tarnel_stop_xvfb() {
    tarnel_stop_wm
    if [ -n "${TARNEL_XVFB_PID:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
        kill "$TARNEL_XVFB_PID" 2>/dev/null || true
        wait "$TARNEL_XVFB_PID" 2>/dev/null || true
        TARNEL_XVFB_PID=
    fi
}

tarnel_configure_win() {
    cmake -S "$TARNEL_ROOT" -B "$TARNEL_ROOT/build/win" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TARNEL_ROOT/cmake/mingw-w64.cmake" >/dev/null
}
