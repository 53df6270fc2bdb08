#!/usr/bin/env python3
"""The page for browsers in a real headless Chromium against a real k3drawd on 127.0.0.1: the
newest draw, a draw made by the service appearing without a reload, the formula-periods choice,
the plan box against k3replay's for the same stored draws, the statistics' draw-count choice, the
size of the first load, the box after restarts, the lost
connection and its recovery, no sideways scrolling at 360 px and no console errors. With
--screenshot it also writes the page at phone width as a PNG.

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


# The first load's files as a browser that chose the largest draw count fetches them, gzipped.
FIRST_LOAD = ["/", "/static/page.css", "/static/page.js", "/api/draws", "/api/plan?periods=3",
              "/api/statistics?draws=500"]
FIRST_LOAD_LIMIT = 250 * 1024


def compressed_size(service, path):
    with urllib.request.urlopen(f"http://127.0.0.1:{service.port}{path}", timeout=WAIT) as reply:
        return len(gzip.compress(reply.read()))


def plan_of(service, periods):
    return service.get(f"/api/plan?periods={periods}")["box"]


def run(arguments, work):
    port = free_port()
    database = os.path.join(work, "draws.sqlite3")
    service = Service(arguments.k3drawd, database, port)
    service.start("--interval", "2")
    browser = Browser()
    try:
        browser.call("Page.navigate", url=f"http://127.0.0.1:{port}/")
        browser.wait_for("document.readyState === 'complete'", WAIT, "the page to load")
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

        print("case: no console errors")
        check(not browser.errors, f"console errors: {browser.errors}")
    finally:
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
