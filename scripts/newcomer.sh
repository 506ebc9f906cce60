#!/bin/bash
# A newcomer's run on a bare Debian: a fresh minbase root, a clone of the committed HEAD, the
# README's bare-system line, `make run` shown on a display outside the root, then `make check`
# and `make package`. It downloads packages, so it is not part of `make check`.
#
# Usage (as root): scripts/newcomer.sh bookworm|trixie [COMMIT]
# COMMIT (HEAD if not given) is any commit of this repository, e.g. main.
# NEWCOMER_DIR (/var/tmp/tsuzuripo-newcomer) holds the roots; JOBS, if set, is given to make, so
# that a shared machine is not asked for all of its processors.
# Needs on the host: debootstrap, git, Xvfb, openbox, xdotool, xprop, python3.
set -euo pipefail

release=${1:-}
case "$release" in
bookworm | trixie) ;;
*)
    echo "usage: $0 bookworm|trixie [COMMIT]" >&2
    exit 2
    ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "$0: debootstrap, chroot and mount need root" >&2; exit 1; }

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
head=$(git -C "$repo" rev-parse --verify "${2:-HEAD}^{commit}")
work=${NEWCOMER_DIR:-/var/tmp/tsuzuripo-newcomer}
jobs=${JOBS:+JOBS=$JOBS}
root=$work/$release
logs=$work/$release-logs
display_number=$([ "$release" = bookworm ] && echo 212 || echo 213)
display=:$display_number
# The line the README gives for a system without make, run as root.
bare_line="apt-get update && apt-get install make"
git -C "$repo" show "$head:README.md" | grep -qF "$bare_line" || { echo "README no longer says: $bare_line" >&2; exit 1; }

xvfb_pid="" wm_pid=""
mounted=()
declare -A result took

say() { printf '\n== %s: %s\n' "$(date -u +%H:%M:%S)" "$*"; }

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

mount_in_root() { # mount_in_root TARGET MOUNT-ARGS...
    mkdir -p "$root$1"
    mount "${@:2}" "$root$1"
    mounted=("$root$1" "${mounted[@]}")
}

# Processes left in the root (a session bus, a stuck test) would keep its mounts busy.
stop_root_processes() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        if [ "$(readlink "$link" 2>/dev/null)" = "$root" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    done
}

stop_display() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wm_pid="" xvfb_pid=""
}

cleanup() {
    stop_root_processes
    stop_display
    local m
    for m in "${mounted[@]}"; do
        mountpoint -q "$m" && { umount "$m" || umount -l "$m"; }
    done
    mounted=()
}

# step NAME COMMAND...: runs it in a subshell (so that set -e holds inside), logs it, and
# records pass or fail and its time.
step() {
    local name=$1 start rc
    shift
    say "$name"
    start=$(date +%s)
    set +e
    (
        set -e
        "$@"
    ) > >(tee "$logs/$name.log") 2>&1
    rc=$?
    set -e
    took[$name]=$(($(date +%s) - start))
    if [ "$rc" -eq 0 ]; then result[$name]=pass; else result[$name]="FAIL ($rc)"; fi
    say "$name: ${result[$name]} in ${took[$name]} s"
    return "$rc"
}

summary() {
    local name
    say "summary for $release, $head"
    for name in debootstrap bare-line make-run make-check make-package; do
        printf '  %-13s %-10s %6s s\n' "$name" "${result[$name]:-not run}" "${took[$name]:--}"
    done
    echo "  logs and screenshot in $logs"
}

# A window manager on the host's own X server; the program inside the root shows on it.
start_display() {
    [ ! -e "/tmp/.X$display_number-lock" ] || { echo "display $display is taken" >&2; return 1; }
    mkdir -p "$logs/fb"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -fbdir "$logs/fb" >"$logs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _ ready=$logs/wm-ready
    rm -f "$ready"
    for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.1; done
    DISPLAY=$display openbox --sm-disable --startup "touch $ready" >"$logs/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 300); do [ -e "$ready" ] && return 0; sleep 0.1; done
    echo "openbox did not start" >&2
    return 1
}

# Xvfb keeps its screen as an XWD file in -fbdir; this writes it as a PNG.
screenshot() {
    python3 - "$logs/fb/Xvfb_screen0" "$1" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, width, height, line = header[0], header[4], header[5], header[12]
colours = header[19]
pixels = data[size + 12 * colours:]
rows = b"".join(b"\0" + bytes(v for px in range(width)
                             for v in pixels[y * line + 4 * px:y * line + 4 * px + 3][::-1])
                for y in range(height))
chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body
                            + struct.pack(">I", zlib.crc32(kind + body)))
open(sys.argv[2], "wb").write(b"\x89PNG\r\n\x1a\n"
    + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
EOF
}

make_root() {
    if findmnt -rn -o TARGET | grep -q "^$root"; then
        echo "something is still mounted under $root" >&2
        return 1
    fi
    rm -rf --one-file-system "$root"
    debootstrap --variant=minbase "$release" "$root" http://deb.debian.org/debian
    git clone -q --no-checkout "$repo" "$root/root/tsuzuripo"
    git -C "$root/root/tsuzuripo" checkout -q --detach "$head"
    echo "cloned $head into /root/tsuzuripo"
}

# `make run` in the root until the letter map shows on the host's display; then it is closed.
make_run() {
    in_root DISPLAY="$display" /bin/bash -c "cd /root/tsuzuripo && make run $jobs" </dev/null &
    local make_pid=$! wid="" _
    for _ in $(seq 3600); do
        wid=$(DISPLAY=$display xdotool search --onlyvisible --name '^ツヅリポ$' 2>/dev/null | head -1) || true
        [ -n "$wid" ] && break
        kill -0 "$make_pid" 2>/dev/null || { wait "$make_pid" || true; echo "make run ended first"; return 1; }
        sleep 1
    done
    [ -n "$wid" ] || { echo "no letter map after an hour"; return 1; }
    echo "the letter map is window $wid on $display:"
    DISPLAY=$display xprop -id "$wid" WM_NAME WM_CLASS WM_STATE _NET_WM_PID
    sleep 2 # let it paint before the picture
    screenshot "$logs/letter-map.png"
    echo "screenshot: $logs/letter-map.png"
    local pid
    pid=$(DISPLAY=$display xprop -id "$wid" _NET_WM_PID | grep -o '[0-9]*$')
    kill -TERM "$pid"
    wait "$make_pid" || true # make reports the program's end by the signal
}

make_package() {
    in_root /bin/bash -c "cd /root/tsuzuripo && make package $jobs && apt-get install -y ./build/tsuzuripo_*.deb" </dev/null
    echo "Depends of the package built on $release:"
    dpkg-deb -f "$root"/root/tsuzuripo/build/tsuzuripo_*.deb Depends
}

# All in one function, read whole before it runs, so that editing the file meanwhile is safe.
main() {
    mkdir -p "$work"
    rm -rf "$logs"
    mkdir -p "$logs"
    trap 'cleanup; summary' EXIT
    say "newcomer's run on $release of $head, root $root"
    step debootstrap make_root
    mount_in_root /proc -t proc proc
    mount_in_root /sys --bind /sys
    mount_in_root /dev --bind /dev
    mount_in_root /dev/pts --bind /dev/pts
    mount_in_root /dev/shm -t tmpfs -o mode=1777 tmpfs
    step bare-line in_root /bin/bash -c "$bare_line" </dev/null
    start_display
    mount_in_root /tmp/.X11-unix --bind /tmp/.X11-unix
    step make-run make_run || true
    # The tests start their own servers, in the root's own /tmp.
    umount "$root/tmp/.X11-unix"
    rmdir "$root/tmp/.X11-unix"
    stop_display
    step make-check in_root /bin/bash -c "cd /root/tsuzuripo && make check $jobs" </dev/null || true
    step make-package make_package || true
    local name
    for name in bare-line make-run make-check make-package; do
        [ "${result[$name]}" = pass ] || exit 1
    done
}

main
