#!/usr/bin/env python3
"""The page for browsers in a real headless Chromium against a real k3drawd on 127.0.0.1: no
layout shift and no API request at start on a slow link, the newest draw, a draw made by the
service appearing without a reload, the formula-periods choice, the plan box against k3replay's
for the same stored draws, the statistics' draw-count choice, the size of the first load, the box
after restarts, the lost connection and its recovery, no sideways scrolling at 360 px, the
waiting prediction in view on a phone, tap targets and chart labels, the dark theme, no
installability errors, the last draw shown by the service worker with the service down and
offline, a link gone silent noticed by the watchdog and caught up after, and no console errors.
With --screenshot it also writes the page at phone width as a PNG.

usage: page_browser_test.py K3DRAWD K3REPLAY [--screenshot FILE]"""

import argparse
import base64
import gzip
import json
import os
import re
import select
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

# Generous: reached only when something is wrong on a loaded machine.
WAIT = 30


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Service:
    """k3drawd on a fixed loopback port, so that the page's address survives its restarts."""

    def __init__(self, program, database, port):
        self.program, self.database, self.port = program, database, port
        self.process = None

    def start(self, *arguments):
        command = [self.program, "--listen", f"127.0.0.1:{self.port}", "--db", self.database, "--quiet", *arguments]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        env=dict(os.environ, TZ="Asia/Shanghai"), text=True)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.5)
            if ready:
                line = self.process.stdout.readline()
                if not line:
                    break
                if "listening on" in line:
                    threading.Thread(target=self.process.stdout.read, daemon=True).start()
                    return
        raise AssertionError(f"k3drawd did not start: {' '.join(command)}")

    def stop(self):
        self.process.terminate()
        assert self.process.wait(WAIT) == 0, "k3drawd did not stop cleanly"

    def get(self, path):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=WAIT) as reply:
            return json.load(reply)


def stored_history(database, path):
    """The stored draws as a history file for k3replay, newest first."""
    with sqlite3.connect(database) as db:
        rows = db.execute("SELECT extra, period, draw_time, numbers, seed FROM draws ORDER BY period DESC").fetchall()
    with open(path, "w", encoding="utf-8") as file:
        for row in rows:
            file.write("|+|".join(str(field) for field in row) + "\n")


def k3replay_box(program, history, periods):
    run = subprocess.run([program, "--page", "--periods", str(periods), history], capture_output=True, timeout=WAIT)
    assert run.returncode == 0, run.stderr.decode()
    return run.stdout.decode()


# Null-safe: while a reload replaces the document, the elements are not there for a moment.
PLAN_TEXT = "(document.getElementById('plan') || {}).textContent"
NEWEST = "(document.getElementById('newest-period') || {}).textContent"
LOST_SHOWN = "!(document.getElementById('connection') || {hidden: true}).hidden"


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def choose_periods(browser, periods):
    browser.evaluate(f"(() => {{ const s = document.getElementById('periods'); s.value = '{periods}';"
                     f" s.dispatchEvent(new Event('change')); }})()")


def choose_draw_count(browser, count):
    browser.evaluate(f"(() => {{ const s = document.getElementById('stat-draws'); s.value = '{count}';"
                     f" s.dispatchEvent(new Event('change')); }})()")


# What the statistics view shows: its note, the points of the sums' line and the CSV it offers
# (without the event the page names in it).
STAT_VIEW = ("[(document.getElementById('stat-note') || {}).textContent,"
             " (document.querySelector('#chart polyline:last-of-type') || {getAttribute: () => ''})"
             ".getAttribute('points').split(' ').length,"
             " (document.getElementById('export-draws') || {getAttribute: () => ''}).getAttribute('href').split('&')[0]]")


def stat_view_is(expected):
    return f"JSON.stringify({STAT_VIEW}) === {json.dumps(json.dumps(expected, ensure_ascii=False, separators=(',', ':')))}"


# The first load's files as a browser that chose the largest draw count fetches them, gzipped:
# the page (with its style, script and first data) and the statistics it did not come with.
FIRST_LOAD = ["/", "/api/statistics?draws=500"]
FIRST_LOAD_LIMIT = 250 * 1024


def compressed_size(service, path):
    with urllib.request.urlopen(f"http://127.0.0.1:{service.port}{path}", timeout=WAIT) as reply:
        return len(gzip.compress(reply.read()))


def plan_of(service, periods):
    return service.get(f"/api/plan?periods={periods}")["box"]


class Relay:
    """A loopback TCP relay that can go silent as a phone's link does when it changes cells: the
    connections stay open and nothing passes either way. When it speaks again, the connections
    made before are dropped (as the new cell drops them) and new ones pass."""

    def __init__(self, target_port):
        self.target_port = target_port
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.silent = False
        self.lock = threading.Lock()
        self.connections = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = socket.create_connection(("127.0.0.1", self.target_port))
            with self.lock:
                self.connections += [client, upstream]
            threading.Thread(target=self._pump, args=(client, upstream), daemon=True).start()
            threading.Thread(target=self._pump, args=(upstream, client), daemon=True).start()

    def _pump(self, source, target):
        try:
            while data := source.recv(65536):
                if not self.silent:
                    target.sendall(data)
        except OSError:
            pass
        for sock in (source, target):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def go_silent(self):
        self.silent = True

    def speak(self):
        with self.lock:
            dropped, self.connections = self.connections, []
        self.silent = False
        for sock in dropped:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()

    def close(self):
        self.listener.close()
        self.speak()


# DevTools' "Slow 3G": 2 s added to each request, 400 kbit/s down and up.
SLOW_3G = {"offline": False, "latency": 2000, "downloadThroughput": 400 * 1000 / 8 * 0.8,
           "uploadThroughput": 400 * 1000 / 8 * 0.8}
UNTHROTTLED = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}

# The layout shifts so far, summed (the buffered entries come at once; none come when none were).
LAYOUT_SHIFT = ("new Promise((done) => { let sum = 0; new PerformanceObserver((list) => {"
                " for (const e of list.getEntries()) if (!e.hadRecentInput) sum += e.value; })"
                ".observe({type: 'layout-shift', buffered: true}); setTimeout(() => done(sum), 500); })")

# Whether the plan box's waiting prediction ("…【01】 等开"), the box's own hit-rate line and the
# figures' hit rate are in the window and not clipped by the box, with the page at its top.
PREDICTION_IN_VIEW = """(() => {
  const plan = document.getElementById('plan');
  const text = plan.firstChild;
  const box = plan.getBoundingClientRect();
  const lineOf = (word) => {
    const at = text.data.lastIndexOf(word);
    if (at < 0) return null;
    const range = document.createRange();
    range.setStart(text, text.data.lastIndexOf('\\n', at) + 1);
    range.setEnd(text, at + word.length);
    return range.getBoundingClientRect();
  };
  const waiting = text && lineOf('等开'), rateLine = text && lineOf('中奖率');
  if (!waiting || !rateLine) return 'no waiting line or rate line in the box';
  const rate = document.querySelector('#figures td:nth-child(4)').getBoundingClientRect();
  const inView = (r) => r.top >= 0 && r.bottom <= window.innerHeight && r.height > 0;
  const inBox = (r) => r.top >= box.top && r.bottom <= box.bottom;
  return inView(waiting) && inBox(waiting) && inView(rateLine) && inBox(rateLine) && inView(rate)
    ? 'in view' : JSON.stringify({waiting, rateLine, box, rate, height: window.innerHeight});
})()"""

# Relative luminance (0 black .. 1 white) of a computed CSS colour.
LUMINANCE = """((colour) => { const [r, g, b] = colour.match(/[\d.]+/g).map(Number);
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255; })"""


def run(arguments, work):
    port = free_port()
    database = os.path.join(work, "draws.sqlite3")
    service = Service(arguments.k3drawd, database, port)
    service.start("--interval", "2")
    browser = Browser()
    relay = Relay(port)
    try:
        print("case: on a slow link the page loads without layout shift and asks the API nothing")
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", **SLOW_3G)
        browser.call("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2, mobile=True)
        browser.call("Page.navigate", url=f"http://127.0.0.1:{port}/")
        browser.wait_for("document.readyState === 'complete'", WAIT, "the page to load")
        shift = browser.evaluate(LAYOUT_SHIFT)
        check(shift <= 0.1, f"layout shift {shift} while loading")
        fetched = browser.evaluate("performance.getEntriesByType('resource').map((e) => e.name)")
        check(not [url for url in fetched if "/api/" in url and "event=" not in url],
              f"no API request at start: {fetched}")
        check(len(set(fetched)) == len(fetched), f"nothing fetched twice: {fetched}")
        browser.call("Network.emulateNetworkConditions", **UNTHROTTLED)
        browser.call("Emulation.clearDeviceMetricsOverride")
        print("case: the page shows the newest draw")
        browser.wait_for(f"{NEWEST} !== '—'", WAIT, "a draw on the page")
        newest = service.get("/api/draws")["newest"]["period"]
        browser.wait_for(f"{NEWEST} >= {json.dumps(newest)}", WAIT, f"period {newest}")

        print("case: a draw made by the service appears without a reload")
        browser.evaluate("window.notReloaded = true")
        shown = browser.evaluate(NEWEST)
        browser.wait_for(f"{NEWEST} > {json.dumps(shown)} && window.notReloaded === true", WAIT,
                         "a newer draw without a reload")

        print("case: switching formula periods changes the plan box")
        service.stop()  # the draws hold still from here on
        browser.network_errors_allowed = True
        browser.wait_for(LOST_SHOWN, WAIT, "the lost-connection notice")
        check(browser.evaluate("document.getElementById('connection').textContent") == "连接中断，正在重连",
              "the notice's words")
        service.start("--interval", "86400")  # the same source as before; no draw due for a day
        browser.wait_for(f"!({LOST_SHOWN})", WAIT, "the page to reconnect")
        browser.network_errors_allowed = False
        stored = service.get("/api/draws")["newest"]["period"]
        browser.wait_for(f"{NEWEST} === {json.dumps(stored)}", WAIT, "the stored newest draw after the restart")
        history = os.path.join(work, "history.txt")
        stored_history(database, history)
        boxes = {}
        for periods in (1, 3, 2):
            choose_periods(browser, periods)
            expected = k3replay_box(arguments.k3replay, history, periods)
            check(expected == plan_of(service, periods), f"the API's box for {periods} is k3replay's")
            browser.wait_for(f"{PLAN_TEXT} === {json.dumps(expected)}", WAIT,
                             f"the plan box for {periods} formula periods to equal k3replay's")
            boxes[periods] = expected
        check(len(set(boxes.values())) == 3, "each choice shows another box")
        check(browser.evaluate("localStorage.getItem('k3.formulaPeriods')") == "2", "the choice is remembered")

        print("case: choosing 100 draws changes the statistics view and is remembered after a reload")
        browser.wait_for(stat_view_is(["统计最近50期", 50, "/api/draws.csv?draws=50"]), WAIT,
                         "the statistics over 50 draws")
        choose_draw_count(browser, 100)
        over_100 = ["统计最近100期", 100, "/api/draws.csv?draws=100"]
        browser.wait_for(stat_view_is(over_100), WAIT, "the statistics over 100 draws")
        check(service.get("/api/statistics?draws=100")["note"] == "统计最近100期", "the API's note over 100")
        browser.call("Page.reload")
        browser.wait_for(stat_view_is(over_100), WAIT, "the statistics over 100 draws after a reload")
        check(browser.evaluate("document.getElementById('stat-draws').value") == "100", "the count after a reload")

        print("case: the first load is under 250 KB compressed, also with 500 draws chosen")
        sizes = {path: compressed_size(service, path) for path in FIRST_LOAD}
        print(f"  gzipped first load: {sum(sizes.values())} bytes {sizes}")
        check(sum(sizes.values()) < FIRST_LOAD_LIMIT, f"first load of {sum(sizes.values())} bytes compressed")

        print("case: the service stopped, the page says so and recovers; after a restart the box is the same")
        service.stop()
        browser.network_errors_allowed = True
        browser.wait_for(LOST_SHOWN, WAIT, "the lost-connection notice")
        service.start("--interval", "86400")  # the same source as before; no draw due for a day
        browser.wait_for(f"!({LOST_SHOWN})", WAIT, "the page to reconnect")
        browser.network_errors_allowed = False
        browser.call("Page.reload")
        browser.wait_for(f"{PLAN_TEXT} === {json.dumps(boxes[2])}", WAIT, "the same box after the restart")
        check(browser.evaluate("document.getElementById('periods').value") == "2", "the choice after a reload")

        print("case: no sideways scrolling at 360 px")
        browser.call("Emulation.setDeviceMetricsOverride", width=360, height=780, deviceScaleFactor=2, mobile=True)
        time.sleep(0.5)
        widths = browser.evaluate("[document.documentElement.scrollWidth, document.body.scrollWidth, window.innerWidth]")
        check(max(widths[0], widths[1]) <= widths[2] == 360, f"scroll widths {widths} at 360 px")
        if arguments.screenshot:
            shot = browser.call("Page.captureScreenshot", format="png", captureBeyondViewport=False)
            with open(arguments.screenshot, "wb") as file:
                file.write(base64.b64decode(shot["data"]))

        print("case: at 360 x 740 the waiting prediction and the hit rate are in view without scrolling")
        browser.call("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2, mobile=True)
        for periods in (3, 2):  # 2 stays chosen, as before
            choose_periods(browser, periods)
            browser.wait_for(f"{PLAN_TEXT} === {json.dumps(plan_of(service, periods))}", WAIT, "the chosen box")
            browser.evaluate("window.scrollTo(0, 0)")
            check(browser.evaluate(PREDICTION_IN_VIEW) == "in view",
                  f"the waiting line in view: {browser.evaluate(PREDICTION_IN_VIEW)}")
        browser.evaluate("document.getElementById('plan-all').click()")
        check(browser.evaluate("document.getElementById('plan').scrollHeight <= "
                               "document.getElementById('plan').clientHeight + 1"), "all lines after one tap")
        check(browser.evaluate("document.getElementById('plan-all').getAttribute('aria-expanded')") == "true",
              "the button says the box is open")
        browser.evaluate("document.getElementById('plan-all').click()")

        print("case: tap targets of 44 px at least, chart labels of 11 px at least")
        small = browser.evaluate("[...document.querySelectorAll('button, select, a')].map((e) => "
                                 "[e.id, e.getBoundingClientRect().height, e.getBoundingClientRect().width])"
                                 ".filter(([, h, w]) => h < 44 || w < 44)")
        check(not small, f"tap targets below 44 px: {small}")
        labels = browser.evaluate("[...document.querySelectorAll('#chart text')].map((t) => "
                                  "parseFloat(getComputedStyle(t).fontSize) * "
                                  "document.getElementById('chart').getBoundingClientRect().width / 340)")
        check(labels and min(labels) >= 11, f"chart label sizes {labels}")

        print("case: the dark theme, the chart's labels included")
        colours = ("[getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color,"
                   " getComputedStyle(document.querySelector('#chart text')).fill,"
                   " getComputedStyle(document.querySelector('section')).backgroundColor]")
        for scheme in ("light", "dark"):
            browser.call("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
            page, text, label, panel = (browser.evaluate(f"{LUMINANCE}({json.dumps(c)})")
                                        for c in browser.evaluate(colours))
            dark = scheme == "dark"
            check((page < 0.2 and panel < 0.2 and text > 0.7 and label > 0.7) if dark else
                  (page > 0.8 and panel > 0.8 and text < 0.3 and label < 0.3),
                  f"{scheme}: page {page:.2f}, panel {panel:.2f}, text {text:.2f}, chart label {label:.2f}")
        browser.call("Emulation.setEmulatedMedia", features=[])

        print("case: installable, with no installability errors")
        browser.wait_for("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)",
                         WAIT, "the service worker in control")
        errors = browser.call("Page.getInstallabilityErrors")["installabilityErrors"]
        check(not errors, f"installability errors: {errors}")
        manifest = browser.call("Page.getAppManifest")
        check(not manifest.get("errors"), f"manifest errors: {manifest.get('errors')}")

        print("case: with the service down, and offline, a reload shows the last draw and the notice")
        stored = service.get("/api/draws")["newest"]["period"]
        service.stop()
        browser.network_errors_allowed = True
        for offline in (False, True):
            if offline:
                service.start("--interval", "86400")
                browser.call("Network.emulateNetworkConditions", **dict(UNTHROTTLED, offline=True))
            browser.call("Page.reload")
            where = "offline" if offline else "with the service down"
            browser.wait_for(f"document.readyState === 'complete' && {NEWEST} === {json.dumps(stored)}", WAIT,
                             f"the last draw {stored} {where}")
            browser.wait_for(LOST_SHOWN, WAIT, f"the notice {where}")
            browser.wait_for(f"{PLAN_TEXT} === {json.dumps(boxes[2])}", WAIT, f"the last plan box {where}")
            check(browser.evaluate("document.getElementById('newest-time').textContent") != "", "its draw time")
        browser.call("Network.emulateNetworkConditions", **UNTHROTTLED)
        browser.wait_for(f"!({LOST_SHOWN})", WAIT, "the page to reconnect once online")
        service.stop()

        print("case: a link gone silent is noticed by the watchdog, and the page catches up after")
        service.start("--interval", "2")
        browser.call("Page.navigate", url=f"http://127.0.0.1:{relay.port}/")
        browser.wait_for(f"document.readyState === 'complete' && !({LOST_SHOWN})", WAIT, "the page through the relay")
        browser.network_errors_allowed = False
        relay.go_silent()
        silent_at = time.monotonic()
        browser.network_errors_allowed = True
        browser.wait_for(LOST_SHOWN, 45, "the notice within 45 s of silence")
        print(f"  noticed after {time.monotonic() - silent_at:.1f} s of silence")
        behind = browser.evaluate(NEWEST)
        newest = service.get("/api/draws")["newest"]["period"]
        check(newest > behind, f"draws made during the silence ({behind} shown, {newest} made)")
        relay.speak()
        browser.wait_for(f"!({LOST_SHOWN}) && {NEWEST} >= {json.dumps(newest)}", WAIT, "the page to catch up")
        browser.network_errors_allowed = False

        print("case: no console errors")
        check(not browser.errors, f"console errors: {browser.errors}")
    finally:
        relay.close()
        browser.close()
        if service.process and service.process.poll() is None:
            service.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("k3drawd")
    parser.add_argument("k3replay")
    parser.add_argument("--screenshot")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="k3-page-") as work:
        run(arguments, work)
    print("all cases passed")


if __name__ == "__main__":
    main()
