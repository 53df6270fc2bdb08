"""First visible frame and working set of the Win32 client window against a bare Win32 window
with one list view, under Wine in Xvfb, five runs each, medians and their ratios. The client
starts against a real k3drawd on loopback. Its first visible frame is its splash, shown while
the start-up requests run; the main window appears after them, and is timed too. Run after `ninja -C BUILD k3_window k3_bare_window`:
  python3 bench/windows/run_window_bench.py --window EXE --bare EXE --drawd LINUX_K3DRAWD"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def visible(env, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], env=env,
                           capture_output=True)
    return found.returncode == 0 and found.stdout.strip()


def resident_kib(program_name):
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            command = open(f"/proc/{pid}/cmdline", "rb").read().decode("utf-8", "replace")
            # Wine's process for a Windows program has the program's path as its first argument.
            if command.split("\0")[0].endswith(program_name):
                for line in open(f"/proc/{pid}/status"):
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1]), int(pid)
        except OSError:
            continue
    return None, None


def measure(env, program, titles, workdir):
    """Seconds until each of titles is first visible (in order of appearance), and the working set."""
    started = time.monotonic()
    launcher = subprocess.Popen(["wine", program], env=env, cwd=workdir, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
    seen = {}
    while len(seen) < len(titles):
        if time.monotonic() - started > 60:
            raise RuntimeError(f"{[t for t in titles if t not in seen]} never became visible")
        for title in titles:
            if title not in seen and visible(env, title):
                seen[title] = time.monotonic() - started
        time.sleep(0.01)
    time.sleep(2)  # settled: the page, the plan and the history are in
    kib, pid = resident_kib(os.path.basename(program))
    if pid:
        os.kill(pid, 15)
    launcher.wait(20)
    # Wine's desktop takes the ended program's tray icon down in its own time (without a window
    # manager, as here, it waits up to 2 s for X to withdraw a window); the next start would
    # wait behind it.
    time.sleep(3)
    return [seen[title] for title in titles], kib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--window", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--drawd", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="k3-window-bench-")
    env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=d")
    env.setdefault("WINEPREFIX", os.path.join(work, "prefix"))
    display = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X{n}-lock"))
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    env["DISPLAY"] = f":{display}"
    port = free_port()
    drawd = subprocess.Popen([args.drawd, "--listen", f"127.0.0.1:{port}", "--db", os.path.join(work, "d.sqlite3"),
                              "--quiet"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env["K3_INIT_URL"] = f"http://127.0.0.1:{port}/"
    desktop = None
    try:
        time.sleep(1)
        if not os.path.isdir(env["WINEPREFIX"]):
            subprocess.run(["wineboot", "-i"], env=env, capture_output=True)
        # Wine starts its desktop (explorer.exe) with the first program that opens a window and
        # ends it soon after the last one ends; Windows keeps its desktop running. One Wine
        # program kept open through every run keeps the desktop's start out of the figures.
        desktop = subprocess.Popen(["wine", "notepad"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(3)
        # One unmeasured start of each warms Wine's own files into the page cache.
        def median_ms(values):
            return statistics.median(values) * 1000

        # The splash is the client's first frame; the bare window's only window is its first.
        results = {}
        for name, program, titles in (("window", args.window, ["正在连接", "澜星吉林快三平刷独胆计划"]),
                                      ("bare", args.bare, ["k3 bare window"])):
            copy = os.path.join(work, os.path.basename(program))
            shutil.copy(program, copy)
            measure(env, copy, titles, work)
            runs = [measure(env, copy, titles, work) for _ in range(args.runs)]
            memory = [kib for _, kib in runs if kib]
            results[name] = ([median_ms([frames[i] for frames, _ in runs]) for i in range(len(titles))],
                             statistics.median(memory))
            for i, title in enumerate(titles):
                print(f"{name} {title}: {[round(frames[i] * 1000) for frames, _ in runs]} ms")
            print(f"{name}: working sets {memory} KiB")
        (splash_ms, main_ms), window_kib = results["window"]
        (bare_ms,), bare_kib = results["bare"]
        print(f"median first visible frame: window (its splash) {splash_ms:.0f} ms, bare {bare_ms:.0f} ms, "
              f"ratio {splash_ms / bare_ms:.2f}")
        print(f"median main window after the start-up requests: {main_ms:.0f} ms, ratio to bare {main_ms / bare_ms:.2f}")
        print(f"median working set: window {window_kib} KiB, bare {bare_kib} KiB, ratio {window_kib / bare_kib:.2f}")
    finally:
        if desktop:
            desktop.terminate()
        drawd.terminate()
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
