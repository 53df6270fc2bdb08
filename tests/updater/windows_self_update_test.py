"""The self-update of the Windows programs under Wine, end to end: a download server on
127.0.0.1, the old program writing out the updater it carries and starting it, the updater
waiting for the old program, replacing its file and starting the new version; and the message
the user sees when the program file is occupied.

    xvfb-run -a python3 windows_self_update_test.py FAKE_CLIENT NEW_VERSION UPDATER UPDATER_IMAGE \
        FILE_HOLDER MESSAGE_BOX_READER

Runs in the Wine prefix of WINEPREFIX; every program here is started with wine."""
import functools
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PRODUCT = "澜星吉林快三平刷独胆计划"
PROGRAM_FILE = PRODUCT + ".exe"
UPDATER_FILE = "更新器.exe"
REPLACE_FAILED = "替换原文件失败!文件可能被占用!请尝试解除文件占用并重试"
LIMIT = 45  # seconds; only reached when something is wrong

FAKE_CLIENT, NEW_VERSION, UPDATER, UPDATER_IMAGE, FILE_HOLDER, MESSAGE_BOX_READER = (
    pathlib.Path(p) for p in sys.argv[1:7])


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def wine(*arguments, **options):
    return subprocess.Popen(["wine", *map(str, arguments)], **options)


def programs_under(folder):
    """Processes whose command line names folder: Wine shows a program by its Windows path, which
    holds the folder's own name as the Linux path does."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as command:
                if folder.name.encode() in command.read():
                    found.append(int(pid))
        except OSError:
            continue
    return found


def end_programs_under(folder):
    """Waits for the programs this test started to end, and ends those still running. The Wine
    server is shared with the other tests of the run, so waiting for it would wait for them."""
    deadline = time.monotonic() + LIMIT
    while programs_under(folder) and time.monotonic() < deadline:
        time.sleep(0.2)
    for pid in programs_under(folder):
        try:
            os.kill(pid, 15)
        except ProcessLookupError:
            pass


class DownloadServer:
    """python's own HTTP server on an ephemeral port of 127.0.0.1, serving one folder."""

    def __init__(self, folder):
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=str(folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, name):
        return f"http://127.0.0.1:{self.server.server_address[1]}/{name}"

    def stop(self):
        self.server.shutdown()
        self.thread.join()
        self.server.server_close()


class SelfUpdate(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="k3-更新 测试-"))
        self.served = self.root / "served"
        self.served.mkdir()
        shutil.copyfile(NEW_VERSION, self.served / "new.exe")
        # A program folder with Chinese characters and a space in its name.
        self.folder = self.root / "澜星 程序"
        self.folder.mkdir()
        self.program = self.folder / PROGRAM_FILE
        self.server = DownloadServer(self.served)

    def tearDown(self):
        self.server.stop()
        end_programs_under(self.root)
        shutil.rmtree(self.root, ignore_errors=True)

    def wait_for(self, path):
        deadline = time.monotonic() + LIMIT
        while not path.exists() and time.monotonic() < deadline:
            time.sleep(0.2)
        return path.exists()

    def test_the_old_program_hands_over_and_the_new_version_starts(self):
        shutil.copyfile(FAKE_CLIENT, self.program)
        client = wine(self.program, self.server.url("new.exe"), 3000, cwd=self.root)
        self.assertEqual(client.wait(timeout=LIMIT), 0, "the old program could not start the updater")
        client_ended = time.time()

        marker = self.folder / "新版本.txt"
        self.assertTrue(self.wait_for(marker), "the new version did not start")
        self.assertEqual(marker.read_text(encoding="utf-8"), "新版本已启动")
        self.assertEqual(self.program.read_bytes(), NEW_VERSION.read_bytes())
        # The updater waited for the old program: the new version started after it ended.
        self.assertGreaterEqual(marker.stat().st_mtime, client_ended - 1.0)
        # The updater written beside the program is the one the client carries, unchanged.
        self.assertEqual((self.folder / UPDATER_FILE).read_bytes(), UPDATER_IMAGE.read_bytes())
        subprocess.run(["wineserver", "-w"], timeout=LIMIT, check=False)
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()),
                         sorted([PROGRAM_FILE, UPDATER_FILE, "新版本.txt"]))

    def test_an_occupied_program_file_is_left_and_the_user_is_told(self):
        self.program.write_bytes(b"old program")
        shutil.copyfile(UPDATER, self.folder / UPDATER_FILE)
        # Their output goes to files: Wine's own helper processes inherit what the first
        # program is given and keep pipes open long after it has ended.
        held = self.root / "holder.out"
        errors = self.root / "updater.err"
        with open(held, "wb") as holder_output, open(errors, "wb") as updater_errors:
            holder = wine(FILE_HOLDER, windows_path(self.program), stdout=holder_output)
            try:
                deadline = time.monotonic() + LIMIT
                while b"holding" not in held.read_bytes() and time.monotonic() < deadline:
                    self.assertIsNone(holder.poll(), "the file holder ended")
                    time.sleep(0.2)
                self.assertIn(b"holding", held.read_bytes())
                updater = wine(self.folder / UPDATER_FILE, PRODUCT, "1.41", "1.5", self.server.url("new.exe"),
                               PROGRAM_FILE, cwd=self.folder, stderr=updater_errors)
                seen = self.root / "message.txt"
                reader = wine(MESSAGE_BOX_READER, "软件更新器", windows_path(seen), LIMIT)
                self.assertEqual(reader.wait(timeout=LIMIT + 15), 0, "no message box of the updater appeared")
                self.assertEqual(seen.read_text(encoding="utf-8"), REPLACE_FAILED)
                # Answered with OK, the updater ends with its failure.
                self.assertEqual(updater.wait(timeout=LIMIT), 1)
                self.assertIn(REPLACE_FAILED, errors.read_text(encoding="utf-8", errors="replace"))
            finally:
                holder.kill()
                holder.wait(timeout=LIMIT)
        for scratch in (held, errors, seen):
            scratch.unlink()
        self.assertEqual(self.program.read_bytes(), b"old program")
        # The downloaded file did not stay behind.
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), sorted([PROGRAM_FILE, UPDATER_FILE]))


if __name__ == "__main__":
    for tool in ("wine", "wineserver"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is not installed")
    if not os.environ.get("DISPLAY"):
        sys.exit("no X display: run under xvfb-run")
    unittest.main(argv=sys.argv[:1], verbosity=2)
