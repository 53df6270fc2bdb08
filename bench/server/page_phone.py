#!/usr/bin/env python3
"""The page as a player's phone sees it: k3drawd on 127.0.0.1 and a headless Chromium (Debian's
chromium, driven by tests/server/web/devtools.py) at 360 x 740 on DevTools' Slow 3G (2 s added to each
request, 400 kbit/s) with the CPU 4x slower. Prints, for a first visit (fresh profile) and a
repeat visit (the service worker in place), the time from the navigation's start until the newest
draw is painted, the requests and the bytes of the first view; with --lighthouse, the medians of
three Lighthouse mobile runs (its own default throttling) per category and its layout shift.

The machine's load average is printed beside them: the page's work is measured on this CPU, 4x
slower, so a busy machine shows slower figures.

usage: page_phone.py K3DRAWD [--runs N] [--lighthouse NODE_MODULES]
  NODE_MODULES holds lighthouse (npm i -E --ignore-scripts lighthouse@12.2.3 puppeteer-core@23.11.1)"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "server", "web"))
from devtools import Browser  # noqa: E402
from page_browser_test import SLOW_3G, Service, free_port  # noqa: E402

WAIT = 60

# Before the page's own script: the moment the newest period is written into the page. It is
# shown by the first paint after that: the first contentful paint when it was written before it.
SET_AT = """
new MutationObserver((changes, observer) => {
  const newest = document.getElementById('newest-period');
  if (!newest || newest.textContent === '—' || newest.textContent === '') return;
  observer.disconnect();
  window.newestSetAt = performance.now();
}).observe(document, {subtree: true, childList: true, characterData: true});
"""
SHOWN_AT = """new Promise((done) => new PerformanceObserver((list, observer) => {
  observer.disconnect();
  done(Math.max(window.newestSetAt, list.getEntriesByName('first-contentful-paint')[0].startTime));
}).observe({type: 'paint', buffered: true}))"""

FIRST_VIEW = """(() => {
  const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
  return {requests: entries.length, transferred: entries.reduce((sum, e) => sum + e.transferSize, 0),
          decoded: entries.reduce((sum, e) => sum + e.decodedBodySize, 0),
          names: entries.map((e) => e.name)};
})()"""


def visit(browser, url):
    browser.call("Page.navigate", url=url)
    browser.wait_for("document.readyState === 'complete' && window.newestSetAt !== undefined", WAIT,
                     "the newest draw")
    return browser.evaluate(SHOWN_AT), browser.evaluate(FIRST_VIEW)


def phone_visits(service_port):
    """First and repeat visit in one fresh browser: (ms, first view) each."""
    browser = Browser()
    try:
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", **SLOW_3G)
        browser.call("Emulation.setCPUThrottlingRate", rate=4)
        browser.call("Emulation.setDeviceMetricsOverride", width=360, height=740, deviceScaleFactor=2, mobile=True)
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=SET_AT)
        url = f"http://127.0.0.1:{service_port}/"
        first = visit(browser, url)
        browser.wait_for("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)", WAIT,
                         "the service worker")
        # The worker's first copies are made; let them settle before the next visit.
        time.sleep(3)
        browser.call("Page.navigate", url="about:blank")
        repeat = visit(browser, url)
        return first, repeat
    finally:
        browser.close()


def lighthouse(modules, url, runs):
    scores = {}
    for _ in range(runs):
        with tempfile.TemporaryDirectory(prefix="k3-lighthouse-") as profile:
            run = subprocess.run(
                ["node", os.path.join(modules, "lighthouse", "cli", "index.js"), url, "--output=json", "--quiet",
                 "--only-categories=performance,accessibility,best-practices,seo",
                 f"--chrome-flags=--headless=new --no-sandbox --user-data-dir={profile}"],
                capture_output=True, text=True, env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"), timeout=300)
        if run.returncode != 0:
            sys.exit("lighthouse failed: " + run.stderr[-2000:])
        report = json.loads(run.stdout)
        for name, category in report["categories"].items():
            scores.setdefault(name, []).append(round(category["score"] * 100))
        audits = report["audits"]
        for audit in ("cumulative-layout-shift", "first-contentful-paint", "largest-contentful-paint",
                      "total-blocking-time", "speed-index"):
            scores.setdefault(audit, []).append(audits[audit]["numericValue"])
    return {name: statistics.median(values) for name, values in scores.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("k3drawd")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--lighthouse")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="k3-phone-") as work:
        service = Service(arguments.k3drawd, os.path.join(work, "draws.sqlite3"), free_port())
        # No draw while measuring.
        service.start("--interval", "86400")
        try:
            times = {"first": [], "repeat": []}
            for _ in range(arguments.runs):
                (first_ms, first_view), (repeat_ms, _) = phone_visits(service.port)
                times["first"].append(first_ms)
                times["repeat"].append(repeat_ms)
            print(f"first view: {first_view['requests']} requests, {first_view['transferred']} bytes transferred, "
                  f"{first_view['decoded']} bytes decoded: {first_view['names']}")
            for kind, values in times.items():
                print(f"Slow 3G, CPU 4x, {kind} visit: newest draw painted after "
                      f"{statistics.median(values):.0f} ms (median of {len(values)}: "
                      f"{', '.join(f'{v:.0f}' for v in values)})")
            print(f"load average while measuring: {os.getloadavg()}")
            if arguments.lighthouse:
                medians = lighthouse(arguments.lighthouse, f"http://127.0.0.1:{service.port}/", 3)
                print("Lighthouse mobile, medians of 3: " + json.dumps(medians))
        finally:
            service.stop()


if __name__ == "__main__":
    main()
