#!/usr/bin/env python3
"""The include-order check run on small trees: one that keeps the order passes, and each way of
running against it fails with the file and line named.

usage: check_include_order_test.py CHECK_INCLUDE_ORDER
"""

import subprocess
import sys
import tempfile
from pathlib import Path

ROOT_CMAKE = "set(K3_DIRS base server tools)\n"
SERVER_CMAKE = "add_subdirectory(low)\nadd_subdirectory(high)\n"

# A tree that keeps the order: each file includes only what comes before it.
ORDERLY = {
    "CMakeLists.txt": ROOT_CMAKE,
    "server/CMakeLists.txt": SERVER_CMAKE,
    "base/text.h": '#pragma once\n#include "k3/version.h"\n',
    "server/low/store.h": '#pragma once\n#include "base/text.h"\n',
    "server/high/routes.cpp": '#include "server/high/routes.h"\n#include "server/low/store.h"\n',
    "server/high/routes.h": "#pragma once\n",
    "tools/main.cpp": '#include "server/high/routes.h"\n#include "base/text.h"\n',
    "tests/support/helper.h": "#pragma once\n",
}

# (what it shows, the file added or replaced, its text, what the check must print)
CASES = [
    ("a folder including a later folder", "base/clock.cpp", '#include "base/text.h"\n#include "tools/x.h"\n',
     'base/clock.cpp:2: includes "tools/x.h": tools/ comes after base/ in K3_DIRS'),
    ("a sub-folder including a later sub-folder", "server/low/feed.cpp", '  #  include "server/high/routes.h"\n',
     'server/low/feed.cpp:1: includes "server/high/routes.h": server/high/ comes after server/low/'),
    ("a sub-folder including a folder after its own", "server/low/feed.cpp", '#include "tools/main.h"\n',
     'server/low/feed.cpp:1: includes "tools/main.h": tools/ comes after server/ in K3_DIRS'),
    ("product code including a test folder", "server/high/page.cpp", '#include "tests/support/helper.h"\n',
     'server/high/page.cpp:1: includes "tests/support/helper.h": tests/ is not a product folder'),
    ("a file outside every declared sub-folder", "server/middle/admin.cpp", '#include "base/text.h"\n',
     "server/middle/admin.cpp: lies in no sub-folder that server/CMakeLists.txt adds"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def run(check, files):
    with tempfile.TemporaryDirectory() as folder:
        write_tree(Path(folder), files)
        done = subprocess.run([sys.executable, check, folder], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    check = sys.argv[1]
    failures = []

    status, output = run(check, ORDERLY)
    if status != 0 or "0 against the declared order" not in output:
        failures.append(f"the orderly tree: exit status {status}, output:\n{output}")
    if "3 folders and 2 sub-folders, 6 includes checked" not in output:
        failures.append(f"the orderly tree's figures are wrong:\n{output}")

    for what, name, text, expected in CASES:
        status, output = run(check, {**ORDERLY, name: text})
        if status != 1 or expected not in output or "1 against the declared order" not in output:
            failures.append(f"{what}: exit status {status}, expected {expected!r} in:\n{output}")

    for failure in failures:
        print(failure)
    print(f"{1 + len(CASES) - len(failures)} of {1 + len(CASES)} trees judged as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
