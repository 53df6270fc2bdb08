#!/usr/bin/env python3
"""The time from a draw's insert until every replica's probe names it.

Each draw is posted to one replica's POST /admin/draw; the clock runs from just before the post
until each replica's GET /newphase (asked directly, every 5 ms) names the new period. A random
pause of up to 250 ms comes before each insert, so that inserts do not fall in step with a
replica's periodic look at the store. Prints one line for every replica together, one per replica
and one for the post itself: count, p50, p99 (as k3drawd_load takes it: the value at 0.99 of the
way through the sorted list) and max in ms, and how many inserts some replica did not show within
5 s.

    insert_latency.py ADMIN_PORT TOKEN_FILE FIRST_DAY COUNT NAME=PORT...

FIRST_DAY (YYYYMMDD) takes the first 82 periods, the days after it the rest; the store must hold
nothing newer.
"""
import datetime
import http.client
import random
import sys
import time
import urllib.parse

DRAWS_A_DAY = 82
POLL_SECONDS = 0.005
GIVE_UP_SECONDS = 5.0


def period_of(first_day, index):
    day = datetime.datetime.strptime(first_day, "%Y%m%d") + datetime.timedelta(days=index // DRAWS_A_DAY)
    return "%s%03d" % (day.strftime("%Y%m%d"), index % DRAWS_A_DAY + 1)


def newest(connection):
    connection.request("GET", "/newphase")
    return connection.getresponse().read().decode().strip()


def post_draw(connection, token, period, dice):
    body = urllib.parse.urlencode({"period": period, "numbers": ",".join(map(str, dice))})
    connection.request("POST", "/admin/draw", body, {
        "Authorization": "Bearer " + token,
        "Content-Type": "application/x-www-form-urlencoded",
    })
    reply = connection.getresponse()
    text = reply.read().decode()
    if reply.status != 200 or '"added"' not in text:
        sys.exit("the insert of %s was refused: %d %s" % (period, reply.status, text))


# Seconds from begin until each replica names period; None for a replica that did not in time.
def wait_until_shown(replicas, period, begin):
    shown = {name: None for name in replicas}
    while None in shown.values() and time.monotonic() - begin < GIVE_UP_SECONDS:
        for name, connection in replicas.items():
            if shown[name] is None and newest(connection) == period:
                shown[name] = time.monotonic() - begin
        time.sleep(POLL_SECONDS)
    return shown


# "WHAT: N inserts, p50 ..., p99 ..., max ... ms[, not shown within 5 s: MISSED]".
def summary(what, seconds, missed=None):
    ms = sorted(s * 1000 for s in seconds) or [float("nan")]
    line = "%s: %d inserts, p50 %.1f ms, p99 %.1f ms, max %.1f ms" % (
        what, len(seconds), ms[int(0.5 * (len(ms) - 1))], ms[int(0.99 * (len(ms) - 1))], ms[-1])
    if missed is not None:
        line += ", not shown within %.0f s: %d" % (GIVE_UP_SECONDS, missed)
    return line


def main():
    admin_port, token_file, first_day, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    token = open(token_file).read().strip()
    admin = http.client.HTTPConnection("127.0.0.1", int(admin_port), timeout=5)
    replicas = {}
    for pair in sys.argv[5:]:
        name, port = pair.split("=")
        replicas[name] = http.client.HTTPConnection("127.0.0.1", int(port), timeout=5)
    pauses = random.Random(17)
    every, missed, posts = [], 0, []
    each = {name: [] for name in replicas}
    for index in range(count):
        time.sleep(pauses.uniform(0, 0.25))
        period = period_of(first_day, index)
        begin = time.monotonic()
        post_draw(admin, token, period, [pauses.randint(1, 6) for _ in range(3)])
        posts.append(time.monotonic() - begin)
        shown = wait_until_shown(replicas, period, begin)
        for name, seconds in shown.items():
            if seconds is not None:
                each[name].append(seconds)
        if None in shown.values():
            missed += 1
        else:
            every.append(max(shown.values()))
    print(summary("every replica", every, missed))
    for name, seconds in each.items():
        print(summary("replica " + name, seconds, count - len(seconds)))
    print(summary("the post itself", posts))


if __name__ == "__main__":
    main()
