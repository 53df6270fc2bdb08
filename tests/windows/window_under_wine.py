"""The Win32 window under Wine in Xvfb against a real k3drawd on loopback, driven as a user:
start-up with the newest period and 50 history rows, a live draw taken, "复制" on the X
clipboard, the formula periods switched into "配置.ini" (GBK), a link of the link bar opened in
the (fake) browser, and the close button ending the program."""
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

# The window stands at (50, 50) and has no frame: screen point = (50 + x, 50 + y) of its layout.
ORIGIN = 50
# The probe's names of the controls it reads.
CURRENT_PERIOD = "period"
PLAN_BOX = "plan"
FORMULA_PERIODS = "periods"


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(what, check, seconds):
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        last = check()
        if last:
            return last
        time.sleep(0.3)
    raise Failure(f"timed out waiting for {what} (last: {last!r})")


class Session:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.env = dict(os.environ)
        self.env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=d")
        # A prefix handed in (the test run's shared one) is left as found, its server running.
        self.own_prefix = "WINEPREFIX" not in self.env
        self.env.setdefault("WINEPREFIX", os.path.join(work, "prefix"))
        self.processes = []

    def start(self, command, log, **kwargs):
        with open(os.path.join(self.work, log), "wb") as output:
            process = subprocess.Popen(command, env=self.env, stdout=output, stderr=subprocess.STDOUT, **kwargs)
        self.processes.append(process)
        return process

    def run(self, command, **kwargs):
        # Output goes through files, not pipes: a Wine command that has to start the Wine server
        # hands the server its descriptors, and a pipe held by the server would not end until the
        # server does, so reading it would wait long after the command ended.
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            result = subprocess.run(command, env=self.env, stdout=output, stderr=errors, timeout=60, **kwargs)
            output.seek(0)
            errors.seek(0)
            result.stdout, result.stderr = output.read(), errors.read()
        return result

    def probe(self, *arguments):
        try:
            result = self.run(["wine", self.args.probe, *map(str, arguments)])
        except subprocess.TimeoutExpired:
            return None
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None

    def click(self, x, y):
        self.run(["xdotool", "mousemove", str(ORIGIN + x), str(ORIGIN + y), "click", "1"])

    def stop_all(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()


def history_rows(session):
    text = session.probe("rows")
    return int(text) if text and text.strip().isdigit() else None


def current_period(session):
    text = session.probe("text", CURRENT_PERIOD) or ""
    found = re.search(r"(\d{11})", text)
    return found.group(1) if found else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--window", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--drawd", required=True)
    parser.add_argument("--screenshot", help="where to save a picture of the window")
    args = parser.parse_args()
    for needed in ("wine", "Xvfb", "xdotool", "xclip", "xwd"):
        if not shutil.which(needed):
            raise Failure(f"{needed} is missing: run scripts/install-deps")
    if not os.access(args.drawd, os.X_OK):
        raise Failure(f"no Linux k3drawd at {args.drawd}: build it (ninja -C build k3drawd) or set K3_LINUX_DRAWD")

    work = tempfile.mkdtemp(prefix="k3-win32-window-")
    session = Session(args, work)
    try:
        drive(session, args, work)
    except Failure:
        # What was on the screen: the windows' titles tell a dialog from a window that never came.
        if "DISPLAY" in session.env:
            shown = session.run(["xdotool", "search", "--onlyvisible", "--name", "."])
            titles = [session.run(["xdotool", "getwindowname", window]).stdout.decode("utf-8", "replace").strip()
                      for window in shown.stdout.decode().split()]
            print(f"--- visible windows: {titles}", file=sys.stderr)
        for log in ("xvfb.log", "k3drawd.log", "window.log"):
            path = os.path.join(work, log)
            if os.path.exists(path):
                print(f"--- {log}:", open(path, "rb").read()[-2000:].decode("utf-8", "replace"), file=sys.stderr)
        raise
    finally:
        session.stop_all()
        if session.own_prefix:
            subprocess.run(["wineserver", "-k"], env=session.env, capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


def drive(session, args, work):
    display = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X{n}-lock"))
    session.start(["Xvfb", f":{display}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], "xvfb.log")
    wait_for("Xvfb", lambda: os.path.exists(f"/tmp/.X11-unix/X{display}"), 10)
    session.env["DISPLAY"] = f":{display}"

    if not os.path.isdir(session.env["WINEPREFIX"]):
        session.run(["wineboot", "-i"])
    # A link opened by the shell goes to winebrowser, which runs this "browser".
    opened = os.path.join(work, "opened.txt")
    browser = os.path.join(work, "browser.sh")
    with open(browser, "w") as script:
        script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    os.chmod(browser, 0o755)
    session.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineBrowser", "/v", "Browsers", "/d", browser, "/f"])

    port = free_port()
    session.start([args.drawd, "--listen", f"127.0.0.1:{port}", "--db", os.path.join(work, "draws.sqlite3"),
                   "--interval", "5", "--link", "官网=example.com/home", "--quiet"], "k3drawd.log")
    wait_for("k3drawd", lambda: port_open(port), 15)

    program_dir = os.path.join(work, "程序")
    os.mkdir(program_dir)
    program = os.path.join(program_dir, os.path.basename(args.window))
    shutil.copy(args.window, program)
    session.env["K3_INIT_URL"] = f"http://127.0.0.1:{port}/"
    window = session.start(["wine", program], "window.log", cwd=program_dir)

    # Start-up: the newest period and the 50 rows of history.
    first = wait_for("the newest period", lambda: current_period(session), 40)
    rows = wait_for("50 history rows", lambda: history_rows(session) == 50 and 50, 10)
    print(f"start-up: period {first}, {rows} history rows")

    # A live draw: the period moves on and the history grows.
    later = wait_for("a live draw", lambda: (p := current_period(session)) and p > first and p, 30)
    grown = wait_for("the new draw in the history", lambda: (n := history_rows(session)) and n > 50 and n, 10)
    print(f"live draw: period {later}, {grown} history rows")

    # "复制": the plan text on X's clipboard.
    plan = (session.probe("text", PLAN_BOX) or "").replace("\r\n", "\n").strip()
    if not plan:
        raise Failure("the plan box is empty")
    session.click(457 + 28, 622 + 15)
    def clipboard():
        result = session.run(["xclip", "-o", "-selection", "clipboard"])
        text = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n").strip()
        return text if text == plan else None
    wait_for("the plan on the clipboard", clipboard, 10)
    print(f"copy: {len(plan)} characters of plan on the clipboard")

    # Formula periods: choose 2 in the drop-down and switch.
    if session.probe("text", FORMULA_PERIODS) != "3":
        raise Failure("the formula periods do not start at 3")
    session.click(332 + 89 + 20, 222 + 5 + 9)
    time.sleep(0.5)
    session.run(["xdotool", "key", "Up", "Return"])
    wait_for("2 in the drop-down", lambda: session.probe("text", FORMULA_PERIODS) == "2", 10)
    session.click(332 + 128 + 28, 222 + 15)
    settings = os.path.join(program_dir, "配置.ini")
    def stored():
        if not os.path.exists(settings):
            return None
        text = open(settings, "rb").read().decode("gbk")
        return text if "公式期数=2" in text else None
    text = wait_for("公式期数=2 in 配置.ini (GBK)", stored, 10)
    print("settings:", " ".join(text.split()))

    # The link bar: the first link leaves for the browser as an http address.
    session.click(6 + 15, 674 + 9)
    wait_for("the link in the browser",
             lambda: os.path.exists(opened) and "http://example.com/home" in open(opened).read(), 15)
    print("link: http://example.com/home opened outside the program")

    if args.screenshot:
        picture = os.path.join(work, "screen.xwd")
        with open(picture, "wb") as out:
            subprocess.run(["xwd", "-root", "-silent"], env=session.env, stdout=out, check=True)
        subprocess.run(["convert", picture, "-crop", "1000x700+50+50", "+repage", args.screenshot], check=True)
        print("screenshot:", args.screenshot)

    # The close button ends the program.
    session.click(972 + 14, 16)
    try:
        window.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after the close button")
    print("close: the program ended with status", window.returncode)


def port_open(port):
    try:
        socket.create_connection(("127.0.0.1", port), 1).close()
        return True
    except OSError:
        return False


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)
