#!/usr/bin/env python3
"""Captures real replies of net-snmp's snmpd into fuzz/corpus/snmp_decode/ (run from the source tree).

Starts a private snmpd on 127.0.0.1 at a free port with the objects the assistant uses, sends
GetRequests and SetRequests and stores every reply datagram as one file."""
import os, socket, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "snmp_decode")
ACTIVE_IF = "1.3.6.1.4.1.9417.2.4.4.1240.1.2.0"
SERIAL = "1.3.6.1.4.1.9417.2.3.9.4.2.1.5.5.1.0"
SETTING = "1.3.6.1.4.1.9417.2.4.3.9417.5.44.4.0"
FIRMWARE = ["1.3.6.1.4.1.9417.2.4.3.99.3.1.6.1.2.%d" % n for n in range(1, 17)]


def tlv(tag, content):
    n = len(content)
    if n < 0x80:
        head = bytes([n])
    elif n < 0x100:
        head = bytes([0x81, n])
    else:
        head = bytes([0x82, n >> 8, n & 0xFF])
    return bytes([tag]) + head + content


def integer(v, tag=2):
    return tlv(tag, v.to_bytes(max(1, (v.bit_length() + 8) // 8), "big", signed=True))


def oid(dotted):
    parts = [int(p) for p in dotted.split(".")]
    out = b""
    for v in [parts[0] * 40 + parts[1]] + parts[2:]:
        groups = [v & 0x7F]
        v >>= 7
        while v:
            groups.insert(0, 0x80 | (v & 0x7F))
            v >>= 7
        out += bytes(groups)
    return tlv(6, out)


def request(pdu, request_id, varbinds, community=b"moorland"):
    vbs = b"".join(tlv(0x30, oid(name) + value) for name, value in varbinds)
    body = integer(request_id) + integer(0) + integer(0) + tlv(0x30, vbs)
    return tlv(0x30, integer(0) + tlv(4, community) + tlv(0xA0 + pdu, body))


def main():
    null = b"\x05\x00"
    with tempfile.TemporaryDirectory() as tmp:
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        conf = os.path.join(tmp, "snmpd.conf")
        with open(conf, "w") as f:
            f.write("agentaddress udp:127.0.0.1:%d\nrwcommunity moorland 127.0.0.1\n" % port)
            f.write("override -rw .%s integer 2\n" % ACTIVE_IF)
            f.write("override -rw .%s integer 0\n" % SETTING)
            f.write("override .%s octet_str \"SERIAL-1\"\n" % SERIAL)
            for n, name in enumerate(FIRMWARE, 1):
                f.write("override -rw .%s octet_str \"FW-%d-1.0\"\n" % (name, n))
        env = dict(os.environ, MIBS="", SNMP_PERSISTENT_DIR=os.path.join(tmp, "persist"))
        log = os.path.join(tmp, "snmpd.log")
        agent = subprocess.Popen(["/usr/sbin/snmpd", "-f", "-C", "-c", conf, "-I", "-smux", "-Lf", log,
                                  "-p", os.path.join(tmp, "snmpd.pid")], env=env)
        try:
            for _ in range(500):
                if os.path.exists(log) and "NET-SNMP version" in open(log).read():
                    break
                time.sleep(0.01)
            cases = {
                "get-active-if": request(0, 1, [(ACTIVE_IF, null)]),
                "get-serial": request(0, 2, [(SERIAL, null)]),
                "get-firmware-16": request(0, 3, [(name, null) for name in FIRMWARE]),
                "get-no-such-name": request(0, 4, [("1.3.6.1.4.1.9417.2.4.4.9999.0", null)]),
                "get-sys-object-id": request(0, 5, [("1.3.6.1.2.1.1.2.0", null)]),
                "get-sys-up-time": request(0, 6, [("1.3.6.1.2.1.1.3.0", null)]),
                "get-if-counter-gauge": request(0, 7, [("1.3.6.1.2.1.2.2.1.10.1", null), ("1.3.6.1.2.1.2.2.1.5.1", null)]),
                "set-integer": request(3, 8, [(SETTING, integer(1))]),
                "set-string": request(3, 9, [(FIRMWARE[0], tlv(4, "Büro".encode()))]),
                "set-read-only": request(3, 10, [(SERIAL, tlv(4, b"X"))]),
                "get-large-request-id": request(0, 0x7FFFFFFF, [(ACTIVE_IF, null)]),
            }
            os.makedirs(OUT, exist_ok=True)
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.settimeout(2)
            for name, data in cases.items():
                s.sendto(data, ("127.0.0.1", port))
                reply = s.recv(1500)
                with open(os.path.join(OUT, name), "wb") as f:
                    f.write(reply)
                print("%s: %d bytes" % (name, len(reply)))
        finally:
            agent.terminate()
            agent.wait()


if __name__ == "__main__":
    sys.exit(main())
