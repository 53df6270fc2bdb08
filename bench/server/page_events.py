#!/usr/bin/env python3
"""The page's event stream under load: SUBSCRIBERS streams held by one k3drawd on 127.0.0.1.

Prints, one line a figure:
  - delivery: from just before a draw is posted to POST /admin/draw until each subscriber's
    kernel received the event (SO_TIMESTAMPNS, so the time this script takes to read ten
    thousand sockets is not counted): p50, p99 and max over every subscriber and draw;
  - the service's resident memory before and with the subscribers held, and per subscriber;
  - probes (GET /newphase, wrk, 256 connections) without the subscribers, while they are held and
    without them again, in one run, with the ratio of the held figure to the mean of the others.

    page_events.py K3DRAWD [--subscribers N] [--draws D] [--seconds S]

Needs wrk. The service runs with --source feed and an admin token of its own, --max-per-address 0
and stream caps of SUBSCRIBERS (every subscriber comes from 127.0.0.1) and its open-files limit
raised by itself.
"""
import argparse
import http.client
import os
import re
import resource
import secrets
import selectors
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)
FIRST_DAY = "20261101"
GIVE_UP_SECONDS = 30
SETTLE_SECONDS = 1.0


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+) kB", status.read()).group(1))


def start_service(program, work, port, admin_port, token_file, subscribers):
    command = [program, "--listen", f"127.0.0.1:{port}", "--db", os.path.join(work, "draws.sqlite3"),
               "--source", "feed", "--admin-token-file", token_file, "--admin-listen", f"127.0.0.1:{admin_port}",
               "--max-per-address", "0", "--max-streams", str(subscribers),
               "--max-streams-per-address", str(subscribers), "--quiet"]
    service = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                               env=dict(os.environ, TZ="Asia/Shanghai"))
    for line in service.stdout:
        if "admin endpoints" in line:
            return service
    sys.exit("k3drawd did not start: " + " ".join(command))


def post_draw(admin_port, token, index, dice):
    period = "%s%03d" % (FIRST_DAY, index + 1)
    connection = http.client.HTTPConnection("127.0.0.1", admin_port, timeout=10)
    body = urllib.parse.urlencode({"period": period, "numbers": ",".join(map(str, dice))})
    began = time.time()
    connection.request("POST", "/admin/draw", body, {"Authorization": "Bearer " + token,
                                                     "Content-Type": "application/x-www-form-urlencoded"})
    reply = connection.getresponse()
    text = reply.read().decode()
    if reply.status != 200:
        sys.exit(f"the draw {period} was refused: {reply.status} {text}")
    return period, began, time.time() - began


def probes_per_second(port, seconds):
    run = subprocess.run(["wrk", "-t2", "-c256", f"-d{seconds}s", f"http://127.0.0.1:{port}/newphase"],
                         capture_output=True, text=True, check=True)
    return float(re.search(r"Requests/sec:\s+([\d.]+)", run.stdout).group(1))


def read_stamped(sock):
    """What the socket holds (None when it was closed) and the arrival time of its first byte
    that is not a heartbeat. A read spanning several segments is stamped with the last one's
    time, so a heartbeat that came after the event would stamp the event late: the first byte
    is read alone, and a heartbeat ("event: heartbeat...", sent by itself in one write; a draw's
    event opens with "id:") before it is passed over."""
    data = b""
    while True:
        try:
            first, ancillary, _, _ = sock.recvmsg(1, socket.CMSG_SPACE(16))
        except BlockingIOError:
            return data, None
        if not first:
            return None, None
        if first != b"e":
            break
        data += first
        while not data.endswith(b"\n\n"):
            data += sock.recv(1)
    stamps = [struct.unpack("qq", d[:16]) for level, kind, d in ancillary
              if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS]
    try:
        rest = sock.recv(65536)
    except BlockingIOError:
        rest = b""
    return data + first + rest, (stamps[0][0] + stamps[0][1] / 1e9 if stamps else None)


class Subscribers:
    def __init__(self, port, count):
        self.selector = selectors.DefaultSelector()
        self.sockets = []
        request = b"GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
        for _ in range(count):
            sock = socket.create_connection(("127.0.0.1", port))
            sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
            sock.sendall(request)
            sock.setblocking(False)
            self.selector.register(sock, selectors.EVENT_READ, len(self.sockets))
            self.sockets.append(sock)
        self.wait_for(b"retry: 2000", "the streams' heads")

    def wait_for(self, needle, what, settle=0.0):
        """Reads until every stream has shown needle; the kernel's arrival time of each (UTC s).
        With settle, first sleeps that long, so that the reading does not take the cores the
        service is delivering on: the kernel stamps each event when it arrives, not when read."""
        time.sleep(settle)
        arrived = [None] * len(self.sockets)
        seen = [b""] * len(self.sockets)
        left = len(self.sockets)
        deadline = time.monotonic() + GIVE_UP_SECONDS
        while left and time.monotonic() < deadline:
            for key, _ in self.selector.select(1.0):
                index = key.data
                data, stamp = read_stamped(key.fileobj)
                if data is None:
                    sys.exit(f"subscriber {index} was closed while waiting for {what}")
                seen[index] = (seen[index] + data)[-4096:]
                if arrived[index] is None and needle in seen[index]:
                    arrived[index] = stamp if stamp is not None else time.time()
                    left -= 1
        if left:
            sys.exit(f"{left} subscribers never got {what}")
        return arrived

    def close(self):
        for sock in self.sockets:
            sock.close()


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * (len(ordered) - 1)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("k3drawd")
    parser.add_argument("--subscribers", type=int, default=10000)
    parser.add_argument("--draws", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=5)
    arguments = parser.parse_args()
    needed = arguments.subscribers + 1024
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, needed)), hard))

    with tempfile.TemporaryDirectory(prefix="k3-events-") as work:
        token = secrets.token_hex(32)
        token_file = os.path.join(work, "token")
        with open(token_file, "w") as file:
            file.write(token + "\n")
        os.chmod(token_file, 0o600)
        port, admin_port = 19611, 19612
        service = start_service(arguments.k3drawd, work, port, admin_port, token_file, arguments.subscribers)
        try:
            post_draw(admin_port, token, 0, (1, 2, 3))  # the store's first draw
            time.sleep(1.5)
            quiet_probes = probes_per_second(port, arguments.seconds)
            time.sleep(1)
            before = resident_kib(service.pid)
            subscribers = Subscribers(port, arguments.subscribers)
            time.sleep(1)
            held = resident_kib(service.pid)
            delays = []
            posts = []
            for index in range(1, arguments.draws + 1):
                period, began, posted = post_draw(admin_port, token, index, (index % 6 + 1, 2, 5))
                posts.append(posted * 1000)
                arrived = subscribers.wait_for(period.encode(), f"the event of {period}", SETTLE_SECONDS)
                delays += [(at - began) * 1000 for at in arrived]
                time.sleep(0.5)
            held_probes = probes_per_second(port, arguments.seconds)
            still = resident_kib(service.pid)
            subscribers.close()
            time.sleep(1)
            # Quiet again, so that a drift of the machine's load shows beside the held figure.
            quiet_after = probes_per_second(port, arguments.seconds)
        finally:
            service.terminate()
            service.wait(10)

    count = arguments.subscribers
    print(f"subscribers held: {count}; draws posted: {arguments.draws}")
    print(f"delivery from the post: min {min(delays):.1f} ms, p50 {percentile(delays, 0.5):.1f} ms, "
          f"p99 {percentile(delays, 0.99):.1f} ms, max {max(delays):.1f} ms over {len(delays)} deliveries")
    print(f"the post itself (its reply): p50 {percentile(posts, 0.5):.1f} ms, max {max(posts):.1f} ms")
    print(f"resident memory: {before / 1024:.1f} MiB before, {held / 1024:.1f} MiB held, "
          f"{still / 1024:.1f} MiB after the draws and probes; "
          f"{(held - before) * 1024 / count / 1024:.2f} KiB per subscriber")
    quiet = (quiet_probes + quiet_after) / 2
    print(f"probes, 256 connections: {quiet_probes:,.0f}/s without, {held_probes:,.0f}/s with the subscribers, "
          f"{quiet_after:,.0f}/s without again; ratio with / without (mean) {held_probes / quiet:.2f}")


if __name__ == "__main__":
    main()
