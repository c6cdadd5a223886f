#!/usr/bin/env bash
# Runs Ondara on the sample medium against the virtual devices of media/sample/virtual-devices.json.
#
#   demo.sh BUILD_DIR [wireless]
#
# "wireless" runs Tamsin instead (run_tamsin_wireless below): always in namespaces of its own, as
# the device's set-up service sits at the fixed set-up address.
#
# With an avahi-daemon already running (a desktop) the devices are announced through it. Otherwise
# the demo (as root) runs in network and mount namespaces of its own (only `lo`, tmpfs over
# /run/dbus and /run/avahi-daemon) with its own system bus and an avahi-daemon confined to `lo`, so
# no running daemon is touched and nothing reaches a real interface. Everything started here is ended by PID
# when Ondara exits, on Ctrl-C and on SIGTERM.
#
# QN_DEMO_SCREENSHOT_DELAY: seconds before the picture is taken when there is no display (default 8).
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [ "${1:-}" = --private ]; then
    private=1
    shift
else
    private=0
fi
BUILD_DIR="$(cd "${1:?usage: demo.sh BUILD_DIR [wireless]}" && pwd)"
MODE="${2:-}"
APP="$BUILD_DIR/media/sample/Ondara.app/Ondara"
DEVICE="$BUILD_DIR/virtual-device/qn-virtual-device"
# The build lays media/sample/virtual-devices.json beside the firmware tool image it makes, signed
# with the build's demo key.
CONFIG="$BUILD_DIR/media/virtual-devices.json"
DEMO_KEYRING="$BUILD_DIR/media/firmware-tool/demo-keyring.gpg"
AVAHI_CONFIG="$HERE/../tests/support/avahi"

if [ "$private" -eq 0 ] && [ "$MODE" = wireless ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "demo: the wireless demo puts the device's set-up address on a loopback of its own; run" >&2
        echo "./run demo wireless as root" >&2
        exit 1
    fi
    exec unshare -n -m --propagation private "$HERE/demo.sh" --private "$BUILD_DIR" wireless
fi
if [ "$private" -eq 0 ] && ! avahi-daemon --check 2>/dev/null; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "demo: no avahi-daemon runs; run ./run demo as root (it then starts a private one on" >&2
        echo "loopback) or in a desktop session with avahi-daemon running" >&2
        exit 1
    fi
    echo "== No avahi-daemon runs: a private one on loopback, in namespaces of the demo's own"
    exec unshare -n -m --propagation private "$HERE/demo.sh" --private "$BUILD_DIR"
fi

STATE="$(mktemp -d)"
PIDS=()
LEADERS=()     # of process groups ended as a whole: xvfb-run with its server and Ondara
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
    # The agents' port: 161 as root, otherwise the file's high port; Ondara takes it as SnmpPort.
    QN_SNMP_PORT=$(sed -n 's/^[^:]*: snmp [0-9.]*:\([0-9]*\)[ ,].*/\1/p' "$STATE/device.log" | head -n 1)
    export QN_SNMP_PORT QN_USB_VIRTUAL_BUS="$STATE/usb.sock"
    # The firmware check asks the device program's update server.
    QN_K_QN_FIRM_UPDATE_CHECK_CONTROLLER_SERVER_URL=$(sed -n 's/^qn-virtual-device: firmware server //p' "$STATE/device.log")
    # The tool it offers is signed with the demo key, not the maker's.
    export QN_K_QN_FIRM_UPDATE_CHECK_CONTROLLER_SERVER_URL QN_FIRM_UPDATE_SIGNING_KEYRING="$DEMO_KEYRING"
}

run_ondara() {
    # The packages (driver and firmware tool) go to a command that only says what it would install,
    # shown here as it happens; set QN_INSTALLER_COMMAND to use the real installer. A copy in the
    # demo's folder, since the setting splits its value at spaces. The package information lives
    # in a folder of the demo's own.
    if [ -z "${QN_INSTALLER_COMMAND:-}" ]; then
        install -m 755 "$HERE/demo-installer.sh" "$STATE/installer"
        export QN_INSTALLER_COMMAND="$STATE/installer" QN_DEMO_INSTALLER_LOG="$STATE/installer.log"
        : >"$QN_DEMO_INSTALLER_LOG"
        tail -n 0 -F "$QN_DEMO_INSTALLER_LOG" 2>/dev/null &
        PIDS+=($!)
    fi
    export QN_SYSTEM_CACHE_FOLDER="${QN_SYSTEM_CACHE_FOLDER:-$STATE/cache}"
    echo "== Ondara on the sample medium (close its window or press Ctrl-C to end)"
    # A display reached over TCP (ssh -X gives localhost:10.0) lies outside the demo's own network
    # namespace; the virtual display is used instead.
    if [ "$private" -eq 1 ] && [ -n "${DISPLAY:-}" ] && [[ "$DISPLAY" != :* && "$DISPLAY" != unix:* ]]; then
        echo "The display $DISPLAY is reached over the network, which the demo's namespace cannot do."
        unset DISPLAY
    fi
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        "$APP" &
        PIDS+=($!)
    else
        local shot="$BUILD_DIR/ondara-demo.png" delay="${QN_DEMO_SCREENSHOT_DELAY:-8}" session=()
        # A session bus of Ondara's own, ended with it, rather than one D-Bus would autolaunch.
        [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || session=(dbus-run-session --)
        if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
            mkdir -m 700 "$STATE/runtime"
            export XDG_RUNTIME_DIR="$STATE/runtime"
        fi
        # The virtual display is shared over VNC on a Unix socket in the demo's own folder (mode
        # 0700): only this account can connect, no TCP port is opened, and no password is needed.
        local vnc="$STATE/vnc.sock"
        echo "No display: Ondara runs on a virtual X display (xvfb-run). A picture of its screen after"
        echo "${delay}s is saved to $shot (display $shot)."
        if command -v x11vnc >/dev/null; then
            echo "To see and use the assistant live, connect a VNC viewer to the socket $vnc,"
            echo "from another computer for instance with"
            echo "  ssh -L 5900:$vnc $(id -un)@$(hostname)    and then    vncviewer localhost:5900"
        fi
        # A process group of its own, so that stopping the demo ends Ondara and the X server too
        # (xvfb-run alone leaves them behind); its temporary folder goes with the demo's.
        TMPDIR="$STATE" setsid xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
            shot="$1" delay="$2" vnc="$3"
            shift 3
            "$@" & pid=$!
            viewer=
            if command -v x11vnc >/dev/null; then
                x11vnc -display "$DISPLAY" -unixsock "$vnc" -rfbport 0 -no6 -localhost -nopw \
                    -forever -shared -quiet >/dev/null 2>&1 & viewer=$!
            fi
            sleep "$delay"
            import -window root "$shot" && echo "Saved $shot"
            wait "$pid"
            [ -z "$viewer" ] || kill "$viewer"' demo "$shot" "$delay" "$vnc" "${session[@]}" "$APP" &
        PIDS+=($!)
        LEADERS+=($!)
    fi
    wait "${PIDS[-1]}" || true
}

# Tamsin's network method end to end, inside the demo's own namespaces: the computer's Wi-Fi is the
# NetworkManager stand-in on a private bus (the computer on "Home", the device's computer-only set-up
# network in range), the virtual device's set-up service listens at 192.168.118.1 on the namespace's
# loopback, and once set up the device announces itself through the private avahi-daemon. Keep
# "Yes, use this network" on the first page and press Next; the wizard ends with status 0.
run_tamsin_wireless() {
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
    local tamsin="$BUILD_DIR/media/sample/Tools/Tamsin.app/Tamsin" status=0
    echo "== Tamsin on the sample medium (close its window or press Ctrl-C to end)"
    if [ -n "${DISPLAY:-}" ] && [[ "$DISPLAY" == :* || "$DISPLAY" == unix:* ]]; then
        "$tamsin" -installer || status=$?
    else
        local shot="$BUILD_DIR/tamsin-demo.png" sent="$BUILD_DIR/tamsin-demo-sending.png"
        local delay="${QN_DEMO_SCREENSHOT_DELAY:-8}"
        echo "No display: Tamsin runs on a virtual X display; a picture after ${delay}s goes to $shot,"
        echo "then the demo presses Next as the user would and a picture of the progress goes to $sent."
        # A process group of its own, so that stopping the demo ends Tamsin and the X server too.
        TMPDIR="$STATE" setsid xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
            "$1" -installer & pid=$!
            sleep "$2"
            import -window root "$3" && echo "Saved $3"
            # Keep "Yes, use this network" and press Next, the rightmost button of the bottom row.
            win=$(xdotool search --onlyvisible --name "^Wireless LAN Setup\$" | head -n 1)
            if [ -n "$win" ]; then
                eval "$(xdotool getwindowgeometry --shell "$win")"
                xdotool mousemove --window "$win" $((WIDTH - 51)) $((HEIGHT - 24)) click 1
                echo "Pressed Next: the device is searched for and set up (about a minute)"
                # The progress sheet is a second window with the same title. This X server has no
                # window manager to keep it above the main window, so it is raised here.
                for i in $(seq 50); do
                    sheet=$(xdotool search --onlyvisible --name "^Wireless LAN Setup\$" | grep -vx "$win" | head -n 1)
                    [ -n "$sheet" ] && break
                    sleep 0.2
                done
                [ -n "$sheet" ] && xdotool windowraise "$sheet"
                sleep 1
                import -window root "$4" && echo "Saved $4"
            fi
            wait "$pid"' demo "$tamsin" "$delay" "$shot" "$sent" &
        PIDS+=($!)
        LEADERS+=($!)
        wait "${PIDS[-1]}" || status=$?
    fi
    echo "Tamsin ended with status $status (0 finished, 1 Back on its first page, 2 otherwise)"
    sed -n 's/^/  /; /setup received\|setup complete\|dnssd/p' "$STATE/device.log"
}

[ "$private" -eq 1 ] && start_private_avahi
if [ "$MODE" = wireless ]; then
    run_tamsin_wireless
    exit 0
fi
start_analytics_recorder
start_virtual_device
run_ondara
