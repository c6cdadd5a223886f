#!/usr/bin/env bash
# Runs a program of the suite on the sample medium against the virtual devices of
# media/sample/virtual-devices.json.
#
#   demo.sh [--live] BUILD_DIR [MODE]
#
# MODE is one of the mode_* functions below (default: assistant). Without a display, and without
# --live, a mode drives its program itself from outside, as a user would, saving a picture of every
# screen and a contact sheet of them in BUILD_DIR/demo/ (or QN_DEMO_PICTURES), and then ends
# everything and exits 0 (1 when the tour could not be completed). With a display, or with --live, the program stays
# interactive; without a display it then runs on a virtual X display shared over VNC.
#
# Adding a mode: write a function mode_NAME that starts what it needs with the start_* helpers
# (each records what it starts, so stop_all ends it by PID) and then calls run_program with the
# program and, for the tour without a display, the name of a tour_* function that drives it.
#
# With an avahi-daemon already running (a desktop) the devices are announced through it. Otherwise
# the demo (as root) runs in network and mount namespaces of its own (only `lo`, tmpfs over
# /run/dbus and /run/avahi-daemon) with its own system bus and an avahi-daemon confined to `lo`, so
# no running daemon is touched and nothing reaches a real interface. Everything started here is
# ended by PID when the program exits, on Ctrl-C and on SIGTERM.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

private=0
live=0
while [ $# -gt 0 ]; do
    case "$1" in
        --private) private=1 ;;
        --live) live=1 ;;
        *) break ;;
    esac
    shift
done
BUILD_DIR="$(cd "${1:?usage: demo.sh [--live] BUILD_DIR [MODE]}" && pwd)"
MODE="${2:-assistant}"
if ! grep -q "^mode_$MODE() {" "${BASH_SOURCE[0]}"; then
    echo "demo: no mode '$MODE'; the modes are: $(sed -n 's/^mode_\([a-z_]*\)().*/\1/p' "${BASH_SOURCE[0]}" | tr '\n' ' ')" >&2
    exit 2
fi
APP="$BUILD_DIR/media/sample/Ondara.app/Ondara"
DEVICE="$BUILD_DIR/virtual-device/qn-virtual-device"
# The build lays media/sample/virtual-devices.json beside the firmware tool image it makes, signed
# with the build's demo key.
CONFIG="$BUILD_DIR/media/virtual-devices.json"
DEMO_KEYRING="$BUILD_DIR/media/firmware-tool/demo-keyring.gpg"
AVAHI_CONFIG="$HERE/../tests/support/avahi"
PICTURES="${QN_DEMO_PICTURES:-$BUILD_DIR/demo}"

# Zavi needs no network at all; the wireless wizard always gets namespaces of its own, as the
# device's set-up service sits at the fixed set-up address.
if [ "$MODE" != zavi ] && [ "$private" -eq 0 ] && { [ "$MODE" = wireless ] || ! avahi-daemon --check 2>/dev/null; }; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "demo: no avahi-daemon runs; run ./run demo as root (it then starts a private one on" >&2
        echo "loopback) or in a desktop session with avahi-daemon running" >&2
        exit 1
    fi
    echo "== No avahi-daemon runs: a private one on loopback, in namespaces of the demo's own"
    flags=(--private)
    [ "$live" -eq 0 ] || flags+=(--live)
    exec unshare -n -m --propagation private "$HERE/demo.sh" "${flags[@]}" "$BUILD_DIR" "$MODE"
fi

STATE="$(mktemp -d)"
PIDS=()
LEADERS=()     # of process groups ended as a whole: the virtual display's session
MADE_DIRS=()   # mount points the demo had to create under /run, removed again at the end

stop_all() {
    local i
    for ((i = ${#LEADERS[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${LEADERS[i]}" 2>/dev/null || true
    done
    LEADERS=()
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill -TERM "${PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        wait "${PIDS[i]}" 2>/dev/null || true
    done
    PIDS=()
    for ((i = ${#MADE_DIRS[@]} - 1; i >= 0; i--)); do
        if umount "${MADE_DIRS[i]}"; then rmdir "${MADE_DIRS[i]}"; fi
    done
    MADE_DIRS=()
    rm -rf "$STATE"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths="$1" i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

start_private_avahi() {
    ip link set lo up
    local dir
    for dir in /run/dbus /run/avahi-daemon; do
        if [ ! -d "$dir" ]; then
            mkdir "$dir"
            MADE_DIRS+=("$dir")
        fi
        mount -t tmpfs tmpfs "$dir"
    done
    # The bus and daemon configuration the tests' avahi fixture uses, filled in for this folder.
    sed "s|@DIR@|$STATE|g" "$AVAHI_CONFIG/private-bus.conf" >"$STATE/bus.conf"
    sed "s|@INTERFACES@|lo|g" "$AVAHI_CONFIG/avahi-daemon.conf" >"$STATE/avahi.conf"
    dbus-daemon --config-file="$STATE/bus.conf" --nofork --nopidfile &
    PIDS+=($!)
    wait_for 100 test -S "$STATE/bus.sock" || { echo "demo: the private D-Bus did not start" >&2; exit 1; }
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$STATE/bus.sock"
    avahi-daemon -f "$STATE/avahi.conf" --no-drop-root --no-chroot --no-rlimits \
        >"$STATE/avahi.log" 2>&1 </dev/null &
    PIDS+=($!)
    wait_for 100 avahi-daemon --check ||
        { echo "demo: avahi-daemon did not start:" >&2; cat "$STATE/avahi.log" >&2; exit 1; }
    echo "avahi-daemon on lo (pid ${PIDS[-1]}), system bus $DBUS_SYSTEM_BUS_ADDRESS"
}

# A print service of the demo's own, to which Ondara adds the printer (CUPS_SERVER): cupsd with
# every folder under $STATE/cups, the sample driver package's PPDs in its model folder, answering
# only on a Unix socket there. Without root there is none, and CUPS_SERVER names a socket that does
# not exist, so nothing is ever added to this machine's own print service.
start_private_cups() {
    local dir="$STATE/cups" entry
    export CUPS_SERVER="$dir/cups.sock"
    if [ "$(id -u)" -ne 0 ] || ! command -v cupsd >/dev/null; then
        echo "demo: no print service of the demo's own (it needs root and cupsd); Ondara reports the printer as not added"
        return 0
    fi
    mkdir -p "$dir/root/ppd" "$dir/data/model" "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state" "$dir/log"
    # The filters and backends run as the lp user.
    chmod 755 "$STATE" "$dir"
    chmod 1777 "$dir/tmp"
    for entry in /usr/share/cups/*; do
        [ "${entry##*/}" = model ] || ln -s "$entry" "$dir/data/"
    done
    cp -r "$HERE/../media/sample/driver-package/usr/share/cups/model/." "$dir/data/model/"
    cat >"$dir/root/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing Off
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$dir/root/cups-files.conf" <<CONF
ServerRoot $dir/root
DataDir $dir/data
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
Sandboxing Relaxed
CONF
    # Its dnssd backend resolves the devices through the demo's avahi.
    [ -z "${DBUS_SYSTEM_BUS_ADDRESS:-}" ] ||
        echo "SetEnv DBUS_SYSTEM_BUS_ADDRESS $DBUS_SYSTEM_BUS_ADDRESS" >>"$dir/root/cups-files.conf"
    cupsd -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
    PIDS+=($!)
    wait_for 150 test -S "$dir/cups.sock" ||
        { echo "demo: cupsd did not start:" >&2; cat "$dir/log/error_log" >&2; exit 1; }
    echo "cupsd on $CUPS_SERVER (pid ${PIDS[-1]})"
}

# What became of the printer: the queues of the demo's print service and the jobs that reached the
# virtual devices.
report_printing() {
    echo "== Print queues on the demo's print service"
    lpstat -h "$CUPS_SERVER" -v 2>/dev/null | sed 's/^/  /' || echo "  (none)"
    echo "== Print jobs received by the virtual devices"
    grep ': print job received' "$STATE/device.log" | sed 's/^/  /' || echo "  (none)"
}

# A recorder for the analytics uploads: every POST body goes to a line of $STATE/analytics.log.
start_analytics_recorder() {
    python3 -u - "$STATE/analytics.log" >"$STATE/analytics.port" <<'PY' &
import signal, sys
from http.server import BaseHTTPRequestHandler, HTTPServer

signal.signal(signal.SIGINT, signal.SIG_DFL)
log = open(sys.argv[1], "ab", buffering=0)

class Recorder(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        log.write(self.path.encode() + b" " + body + b"\n")
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass

server = HTTPServer(("127.0.0.1", 0), Recorder)
print(server.server_address[1])
server.serve_forever()
PY
    PIDS+=($!)
    wait_for 50 test -s "$STATE/analytics.port" || { echo "demo: the analytics recorder did not start" >&2; exit 1; }
    local url
    url="http://127.0.0.1:$(cat "$STATE/analytics.port")/collect"
    export QN_K_KF_BASE_URL_DEPLOY_PATH="$url" QN_K_KF_BASE_URL_DEVELOPMENT_PATH="$url"
    echo "Analytics go to $url (recorded while the demo runs)"
}

# True once every network device of the file (each member of a group) has announced itself.
devices_announced() {
    local count
    count=$(sed -n 's/^qn-virtual-device: \([0-9]*\) network device(s)$/\1/p' "$STATE/device.log")
    [ -n "$count" ] && [ "$(grep -c ': dnssd "' "$STATE/device.log")" -ge "$count" ]
}

start_virtual_device() {
    "$DEVICE" --config "$CONFIG" --usb-socket "$STATE/usb.sock" >"$STATE/device.log" 2>&1 </dev/null &
    PIDS+=($!)
    if ! wait_for 300 devices_announced; then
        echo "demo: the virtual devices did not come up:" >&2
        cat "$STATE/device.log" >&2
        exit 1
    fi
    sed 's/^/  /' "$STATE/device.log"
    # The agents' port: 161 as root, otherwise the file's high port; the programs take it as SnmpPort.
    QN_SNMP_PORT=$(sed -n 's/^[^:]*: snmp [0-9.]*:\([0-9]*\)[ ,].*/\1/p' "$STATE/device.log" | head -n 1)
    export QN_SNMP_PORT QN_USB_VIRTUAL_BUS="$STATE/usb.sock"
    # The firmware check asks the device program's update server.
    QN_K_QN_FIRM_UPDATE_CHECK_CONTROLLER_SERVER_URL=$(sed -n 's/^qn-virtual-device: firmware server //p' "$STATE/device.log")
    # The tool it offers is signed with the demo key, not the maker's.
    export QN_K_QN_FIRM_UPDATE_CHECK_CONTROLLER_SERVER_URL QN_FIRM_UPDATE_SIGNING_KEYRING="$DEMO_KEYRING"
}

# The packages (driver and firmware tool) go to a command that only says what it would install,
# shown here as it happens; set QN_INSTALLER_COMMAND to use the real installer. A copy in the
# demo's folder, since the setting splits its value at spaces. Web pages the programs open are
# only named: a stand-in for xdg-open says which page a browser would show.
start_stand_ins() {
    if [ -z "${QN_INSTALLER_COMMAND:-}" ]; then
        install -m 755 "$HERE/demo-installer.sh" "$STATE/installer"
        export QN_INSTALLER_COMMAND="$STATE/installer" QN_DEMO_INSTALLER_LOG="$STATE/installer.log"
        : >"$QN_DEMO_INSTALLER_LOG"
        tail -n 0 -F "$QN_DEMO_INSTALLER_LOG" 2>/dev/null &
        PIDS+=($!)
    fi
    mkdir -p "$STATE/bin"
    printf '#!/bin/sh\necho "== A browser would now show $1"\n' >"$STATE/bin/xdg-open"
    chmod 755 "$STATE/bin/xdg-open"
    export PATH="$STATE/bin:$PATH"
    # The package information lives in a folder of the demo's own.
    export QN_SYSTEM_CACHE_FOLDER="${QN_SYSTEM_CACHE_FOLDER:-$STATE/cache}"
}

# The RFB handshake a VNC viewer makes over the socket $1, up to the server's first message; prints
# the shared screen's size. Fails when the server refuses the viewer.
vnc_handshake() {
    python3 - "$1" <<'PY'
import socket, struct, sys

viewer = socket.socket(socket.AF_UNIX)
viewer.settimeout(10)
viewer.connect(sys.argv[1])

def read(count):
    data = b""
    while len(data) < count:
        chunk = viewer.recv(count - len(data))
        if not chunk:
            sys.exit("the VNC server closed the connection during the handshake")
        data += chunk
    return data

greeting = read(12)
if not greeting.startswith(b"RFB 003."):
    sys.exit("no RFB greeting: %r" % greeting)
viewer.sendall(b"RFB 003.008\n")
types = read(read(1)[0])
if not types:
    sys.exit("the VNC server refused the viewer: " + read(struct.unpack(">I", read(4))[0]).decode())
if 1 not in types:
    sys.exit("the VNC server wants authentication: %r" % list(types))
viewer.sendall(b"\x01")
if struct.unpack(">I", read(4))[0] != 0:
    sys.exit("the VNC server refused the viewer after the security step")
viewer.sendall(b"\x01")  # shared
width, height = struct.unpack(">HH", read(4))
print("%dx%d" % (width, height))
PY
}

# The virtual display's VNC server on the Unix socket $1 (inside the display's session). The
# socket lies in the demo's own folder (mode 0700): only this account can connect, no TCP port is
# opened (-rfbport 0), and so no password is needed. x11vnc's -localhost would refuse every viewer
# of the socket, whose peer is no IP address.
share_display() {
    local vnc="$1" size
    command -v x11vnc >/dev/null || return 0
    x11vnc -display "$DISPLAY" -unixsock "$vnc" -rfbport 0 -no6 -nopw -forever -shared -quiet \
        >"$STATE/x11vnc.log" 2>&1 &
    VIEWER_PID=$!
    if ! wait_for 100 test -S "$vnc" || ! size=$(vnc_handshake "$vnc"); then
        echo "demo: the VNC view does not take viewers:" >&2
        cat "$STATE/x11vnc.log" >&2
        return 1
    fi
    echo "The virtual display ($size) is shared over VNC on the socket $vnc; a viewer's handshake succeeded."
}

# Runs "$@" (a program and its arguments) on the display there is, or on a virtual one. $TOUR names
# the tour_* function that drives it when there is no display and no --live.
run_program() {
    # A display reached over TCP (ssh -X gives localhost:10.0) lies outside the demo's own network
    # namespace; the virtual display is used instead.
    if [ "$private" -eq 1 ] && [ -n "${DISPLAY:-}" ] && [[ "$DISPLAY" != :* && "$DISPLAY" != unix:* ]]; then
        echo "The display $DISPLAY is reached over the network, which the demo's namespace cannot do."
        unset DISPLAY
    fi
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        echo "== $(basename "$1") on the sample medium (close its window or press Ctrl-C to end)"
        "$@" &
        PIDS+=($!)
        wait "${PIDS[-1]}" || true
        return 0
    fi
    # On the virtual display: X, also for programs and x11vnc that take an empty WAYLAND_DISPLAY
    # for a Wayland session.
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    local session=()
    # A session bus of the program's own, ended with it, rather than one D-Bus would autolaunch.
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || session=(dbus-run-session --)
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        mkdir -m 700 "$STATE/runtime"
        export XDG_RUNTIME_DIR="$STATE/runtime"
    fi
    # The session's shell gets the demo's functions from a file: xvfb-run, a POSIX shell script,
    # does not pass exported bash functions on.
    export STATE PICTURES live
    declare -f >"$STATE/functions.sh"
    if [ "$live" -eq 1 ]; then
        echo "== $(basename "$1") on a virtual X display (press Ctrl-C to end)"
    else
        echo "== No display: the demo drives $(basename "$1") itself on a virtual X display (xvfb-run);"
        echo "   pictures of its screens go to $PICTURES (run with --live to use it yourself)"
    fi
    # A process group of its own, so that stopping the demo ends the program and the X server too
    # (xvfb-run alone leaves them behind); its temporary folder goes with the demo's.
    TMPDIR="$STATE" setsid xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
        bash -c '. "$STATE/functions.sh" && on_virtual_display "$@"' demo "$TOUR" "${session[@]}" "$@" &
    LEADERS+=($!)
    local status=0
    wait "${LEADERS[-1]}" || status=$?
    return "$status"
}

# Inside the virtual display's session: the program, its VNC view, and the tour $1 unless live.
on_virtual_display() {
    local tour="$1" status=0
    shift
    "$@" &
    local program=$!
    VIEWER_PID=
    if ! share_display "$STATE/vnc.sock"; then
        status=1
    elif [ "$live" -eq 1 ]; then
        echo "To see and use it, connect a VNC viewer to the socket $STATE/vnc.sock, from another"
        echo "computer for instance with"
        echo "  ssh -L 5900:$STATE/vnc.sock $(id -un)@$(hostname)    and then    vncviewer localhost:5900"
        wait "$program" || true
    elif "$tour" "$program"; then
        contact_sheet || status=1
    else
        status=1
    fi
    local pid
    for pid in "$program" $VIEWER_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    return "$status"
}

# --- Driving a program from outside: xdotool on the virtual display ---------------------------

# A checksum of what the screen shows.
screen_sum() {
    import -window root -depth 8 rgb:- 2>/dev/null | md5sum
}

# Waits until the screen has shown the same picture for a second (at most $1 seconds, default 30).
settle() {
    local limit="${1:-30}" last now i
    last=$(screen_sum)
    for ((i = 0; i < limit * 2; i++)); do
        sleep 0.5
        now=$(screen_sum)
        if [ "$now" = "$last" ]; then
            sleep 0.5
            [ "$(screen_sum)" = "$now" ] && return 0
        fi
        last="$now"
    done
    echo "demo: the screen did not come to rest within ${limit}s" >&2
    return 1
}

# Waits up to $2 seconds (default 30) for the screen to differ from the checksum $1, then to settle.
wait_change() {
    local before="$1" limit="${2:-30}" i
    for ((i = 0; i < limit * 10; i++)); do
        if [ "$(screen_sum)" != "$before" ]; then
            settle "$limit"
            return
        fi
        sleep 0.1
    done
    return 1
}

# The visible top-level window of the process $1 whose title matches $2, waiting up to 30 s.
window_of() {
    local pid="$1" title="$2" id i
    for ((i = 0; i < 300; i++)); do
        id=$(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "demo: no window '$title' appeared" >&2
    return 1
}

# Clicks the point $2,$3 of the window $1, as the mouse would.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Presses the window's right-most button (Next, Done) at the bottom right corner, $2 pixels from
# the right edge and $3 from the bottom; waits for the next screen (up to $4 seconds).
press_next() {
    local window="$1" right="$2" bottom="$3" limit="${4:-30}" before
    eval "$(xdotool getwindowgeometry --shell "$window")"
    before=$(screen_sum)
    click "$window" $((WIDTH - right)) $((HEIGHT - bottom))
    wait_change "$before" "$limit" || { echo "demo: pressing the button did not lead on" >&2; return 1; }
}

# Saves the window $1 as the user sees it (sheets over it included) as $PICTURES/NN-$2.png, NN
# counting the pictures of the tour.
shot() {
    local count file
    count=$(find "$PICTURES" -maxdepth 1 -name '[0-9][0-9]-*.png' | wc -l)
    file="$PICTURES/$(printf '%02d' $((count + 1)))-$2.png"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$file"
    echo "   saved $file"
}

# All pictures of the tour, labelled, on one sheet: $PICTURES/contact-sheet.png.
contact_sheet() {
    local pictures=("$PICTURES"/[0-9][0-9]-*.png)
    montage -label '%t' -geometry 512x384+8+8 -tile 4x -pointsize 14 -background '#f0f0f0' \
        "${pictures[@]}" "$PICTURES/contact-sheet.png"
    echo "== ${#pictures[@]} screens, contact sheet $PICTURES/contact-sheet.png"
}

# --- Modes -----------------------------------------------------------------------------------

# The setup assistant through a whole wireless-LAN setup of the sample's NV-2450DW.
mode_assistant() {
    [ "$private" -eq 1 ] && start_private_avahi
    start_private_cups
    start_analytics_recorder
    start_virtual_device
    start_stand_ins
    local status=0
    TOUR=tour_assistant_wireless run_program "$APP" || status=$?
    report_printing
    return "$status"
}

# The tour of mode_assistant: every screen a printer owner passes, pictured. The points are the
# screens' controls in window coordinates.
tour_assistant_wireless() {
    local pid="$1" window
    window=$(window_of "$pid" '^Ondara') && settle || return 1
    shot "$window" usage-information
    click "$window" 25 388                     # "I accept the terms of the privacy policy"
    settle && shot "$window" usage-information-accepted || return 1
    press_next "$window" 50 20 || return 1
    click "$window" 100 132                    # Norvale NV-2450DW
    settle && shot "$window" model-list || return 1
    press_next "$window" 50 20 || return 1
    click "$window" 157 161                    # Wireless Network Connection
    settle && shot "$window" connection-type || return 1
    press_next "$window" 50 20 || return 1
    shot "$window" device-search
    # The search lists the devices within seconds; the wireless one is chosen.
    settle 60 && shot "$window" device-list || return 1
    click "$window" 100 101                    # the first row, the wireless NV-2450DW
    settle && press_next "$window" 50 20 60 && shot "$window" app-store || return 1
    click "$window" 299 387                    # "Open the Download Page" of the mobile app
    settle && press_next "$window" 50 20 120 && shot "$window" product-research || return 1
    press_next "$window" 50 20 120 && shot "$window" firmware-update || return 1
    local before
    before=$(screen_sum)
    click "$window" 539 176                    # Update: download, check and install the tool
    wait_change "$before" 120 && shot "$window" firmware-updated || return 1
    press_next "$window" 50 20 120 && shot "$window" setup-complete || return 1
    before=$(screen_sum)
    click "$window" 65 157                     # Print Test Page, on the queue just added
    wait_change "$before" 120 && shot "$window" test-page || return 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    click "$window" $((WIDTH - 50)) $((HEIGHT - 20))
    wait_for 100 sh -c "! kill -0 $pid" || { echo "demo: the assistant did not end" >&2; return 1; }
}

# Tamsin's network method end to end, inside the demo's own namespaces: the computer's Wi-Fi is the
# NetworkManager stand-in on a private bus (the computer on "Home", the device's computer-only set-up
# network in range), the virtual device's set-up service listens at 192.168.118.1 on the namespace's
# loopback, and once set up the device announces itself through the private avahi-daemon.
mode_wireless() {
    start_private_avahi
    ip addr add 192.168.118.1/32 dev lo
    local nm="$STATE/nm.sock"
    dbus-daemon --session --nofork --nosyslog --address="unix:path=$nm" >/dev/null 2>&1 &
    PIDS+=($!)
    wait_for 100 test -S "$nm" || { echo "demo: the stand-in's bus did not start" >&2; exit 1; }
    cat >"$STATE/wifi.json" <<'JSON'
{"networks": [{"ssid": "Home", "security": "wpa2", "key": "home-key-1"},
              {"ssid": "WQPBD-ABPHSDDXOU", "security": "wpa2", "key": "Tp9wQe4L"}],
 "connections": [{"ssid": "Home", "id": "Home", "security": "wpa2", "secret": "home-key-1", "active": true}]}
JSON
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$nm" /usr/bin/python3 "$HERE/../tests/support/network-manager/network-manager-stand-in.py" \
        --scenario "$STATE/wifi.json" --ready "$STATE/wifi.ready" >"$STATE/wifi.log" 2>&1 &
    PIDS+=($!)
    wait_for 150 test -e "$STATE/wifi.ready" ||
        { echo "demo: the NetworkManager stand-in did not start:" >&2; cat "$STATE/wifi.log" >&2; exit 1; }
    export QN_NETWORK_MANAGER_BUS_ADDRESS="unix:path=$nm"
    echo "The computer's Wi-Fi: the NetworkManager stand-in on $QN_NETWORK_MANAGER_BUS_ADDRESS (on \"Home\")"
    cat >"$STATE/wireless-device.json" <<'JSON'
{"devices": [{"name": "nv", "make": "Norvale", "model": "NV-2450DW", "serial": "J7",
  "setup": {"address": "192.168.118.1", "port": 443},
  "network": {"address": "127.0.117.62", "services": [{"type": "_pdl-datastream._tcp", "port": 9100}]}}]}
JSON
    "$DEVICE" --config "$STATE/wireless-device.json" >"$STATE/device.log" 2>&1 </dev/null &
    PIDS+=($!)
    wait_for 300 grep -q "nv: setup https://" "$STATE/device.log" ||
        { echo "demo: the virtual device did not come up:" >&2; cat "$STATE/device.log" >&2; exit 1; }
    sed 's/^/  /' "$STATE/device.log"
    local status=0
    TOUR=tour_wireless run_program "$BUILD_DIR/media/sample/Tools/Tamsin.app/Tamsin" -installer || status=$?
    sed -n 's/^/  /; /setup received\|setup complete\|dnssd/p' "$STATE/device.log"
    return "$status"
}

# The tour of mode_wireless: keep "Yes, use this network" on the first page and press Next; the
# device is searched for and set up (about a minute), and the wizard ends by itself.
tour_wireless() {
    local pid="$1" window sheet i
    window=$(window_of "$pid" '^Wireless LAN Setup$') && settle || return 1
    shot "$window" use-this-network
    eval "$(xdotool getwindowgeometry --shell "$window")"
    click "$window" $((WIDTH - 51)) $((HEIGHT - 24))
    # The progress sheet is a second window of the same title. This X server has no window manager
    # to keep it above the main window, so it is raised here.
    for ((i = 0; i < 50; i++)); do
        sheet=$(xdotool search --onlyvisible --name '^Wireless LAN Setup$' | grep -vx "$window" | head -n 1) || true
        [ -n "$sheet" ] && break
        sleep 0.2
    done
    [ -n "$sheet" ] && xdotool windowraise "$sheet" && sleep 1 && shot "$sheet" sending
    wait_for 1800 sh -c "! kill -0 $pid" || { echo "demo: the wizard did not end" >&2; return 1; }
}

# Zavi for the USB printer of zavi-demo.json, on the virtual bus only (no network is used), started
# as the wireless wizard starts it. The printer sees the networks of that file; it takes "Home" with
# the network key demo-passphrase and refuses any other key with report code 4.
mode_zavi() {
    "$DEVICE" --config "$HERE/zavi-demo.json" --usb-socket "$STATE/usb.sock" >"$STATE/device.log" 2>&1 </dev/null &
    PIDS+=($!)
    wait_for 100 test -S "$STATE/usb.sock" ||
        { echo "demo: the virtual device did not start:" >&2; cat "$STATE/device.log" >&2; exit 1; }
    export QN_USB_VIRTUAL_BUS="$STATE/usb.sock"
    echo "== Zavi for the NV-2450DW on USB: choose \"Home\" and type the network key demo-passphrase"
    TOUR=tour_zavi run_program "$BUILD_DIR/media/sample/Tools/Tamsin.app/Resources/Zavi.app/Zavi" -modelNV-2450DW -rocket
}

# The tour of mode_zavi: the networks the printer sees, after its scan.
tour_zavi() {
    local pid="$1" window
    window=$(window_of "$pid" .) && settle 40 || return 1
    shot "$window" networks
}

mkdir -p "$PICTURES"
rm -f "$PICTURES"/[0-9][0-9]-*.png "$PICTURES/contact-sheet.png"
"mode_$MODE"
