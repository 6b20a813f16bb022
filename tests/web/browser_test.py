#!/usr/bin/env python3
"""The browser build end to end: headless Chromium plays the served page and the page's report is checked.

    browser_test.py SITE [--screenshot FILE]

The first load autoplays from an empty IndexedDB until the win screen of the first area ("uk") shows; its
report must say so with no errors, and the canvas must not be blank. A second load of the same page then
continues from what IndexedDB kept, and a third takes its remote config from a file on the same server
(one on another server is refused). Chromium is driven over its DevTools pipe (fd 3 in, fd 4 out). The page
is shown at a phone's size, 390 x 844 CSS pixels at a device pixel ratio of 3.
"""
import argparse
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIRST = "?autoplay&seed=1&dt=0.05&seconds=1200&screenshot-on=win&screenshot=/tmp/win.png"
SECOND = "?autoplay&seed=1&dt=0.05&seconds=5"
REMOTE_FILE = "browser-test-remote.json"
TIMEOUT_S = int(os.environ.get("TN_BROWSER_TIMEOUT", "900"))  # wall time for one load; the first plays about four minutes of game


class DevTools:
    """Chromium's DevTools protocol over --remote-debugging-pipe: NUL-terminated JSON messages."""

    def __init__(self, chromium, profile):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        # The child sees the pipes as fds 3 (commands) and 4 (answers); those two stay open in it.
        def fds():
            os.dup2(to_child_r, 3)
            os.dup2(from_child_w, 4)
        self.proc = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--remote-debugging-pipe", "--user-data-dir=" + profile,
             "--no-first-run", "--mute-audio", "--window-size=390,844", "about:blank"],
            preexec_fn=fds, pass_fds=(3, 4), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.buffer = b""
        self.next_id = 0
        self.console = []

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            if answer.get("method") == "Runtime.consoleAPICalled":
                args = answer["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))

    def _read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def close(self):
        try:
            os.write(self.to_child, json.dumps({"id": 0, "method": "Browser.close"}).encode() + b"\0")
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def png_pixels(data):
    """(width, height, rows of RGB(A) bytes) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB/RGBA"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, rows, stride = zlib.decompress(idat), [], width * bpp
    prev = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def check_not_blank(png):
    """The picture has the game's many colours, not one flat fill (a canvas that never drew)."""
    width, height, bpp, rows = png_pixels(png)
    colours = set()
    for y in range(0, height, 7):
        row = rows[y]
        for x in range(0, width, 7):
            colours.add(row[x * bpp:x * bpp + 3])
    assert len(colours) > 50, f"the canvas looks blank: {len(colours)} colours in a {width}x{height} picture"
    return width, height


def play(tools, session, url):
    tools.send("Page.navigate", {"url": url}, session)
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        state = tools.send("Runtime.evaluate", {"expression": "JSON.stringify(window.tinyNations || null)",
                                                "returnByValue": True}, session)["result"].get("value")
        page = json.loads(state) if state else None
        if page and page.get("done"):
            return page
        time.sleep(1)
    raise AssertionError(f"the page did not finish within {TIMEOUT_S} s: {url}; page: {state}; "
                         f"console: {tools.console[-20:]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--screenshot", help="also keep the first load's picture here")
    options = parser.parse_args()
    chromium = shutil.which("chromium")
    if not chromium:
        sys.exit("browser_test: Debian's chromium is not installed")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web-serve"), options.site, "0"],
                              stdout=subprocess.PIPE, text=True)
    profile = tempfile.mkdtemp(prefix="tn-chromium-")
    tools = None
    try:
        base = server.stdout.readline().split()[-1]
        tools = DevTools(chromium, profile)
        target = tools.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = tools.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        tools.send("Runtime.enable", {}, session)
        tools.send("Emulation.setDeviceMetricsOverride",
                   {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}, session)
        tools.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5}, session)

        started = time.monotonic()
        first = play(tools, session, base + FIRST)
        report = first["report"] or {}
        print(f"browser_test: first load {time.monotonic() - started:.0f} s: exit {first['exitCode']}, "
              f"{json.dumps({k: report.get(k) for k in ('levelsWon', 'unlockedAreas', 'errors', 'frames')})}")
        assert first["exitCode"] == 0, f"exit code {first['exitCode']}: {first['errors']}"
        assert report.get("errors") == 0, f"errors: {report.get('errors')}; console: {tools.console[-20:]}"
        assert report.get("levelsWon", 0) >= 1 and "ie" in report.get("unlockedAreas", []), \
            f"uk was not won: {report}"
        shot = base64.b64decode(tools.send("Page.captureScreenshot", {"format": "png"}, session)["data"])
        width, height = check_not_blank(shot)
        assert (width, height) == (1170, 2532), f"the picture is {width}x{height}, not 390x844 at ratio 3"
        if options.screenshot:
            with open(options.screenshot, "wb") as f:
                f.write(shot)

        second = play(tools, session, base + SECOND)
        again = second["report"] or {}
        print(f"browser_test: second load: exit {second['exitCode']}, "
              f"{json.dumps({k: again.get(k) for k in ('levelsWon', 'unlockedAreas', 'money', 'errors')})}")
        assert second["exitCode"] == 0 and again.get("errors") == 0, f"second load: {second}"
        # IndexedDB kept the first load's progress: the second starts where it ended, not in uk afresh.
        assert again.get("unlockedAreas", [])[:len(report["unlockedAreas"])] == report["unlockedAreas"], \
            f"the second load did not continue: {again.get('unlockedAreas')} after {report['unlockedAreas']}"
        # ?remote= reads a file of the same server into --remote-config; another origin is refused.
        with open(os.path.join(options.site, REMOTE_FILE), "w") as f:
            f.write('{"features": "NewMechanic"}')
        third = play(tools, session, base + "?seed=1&dt=0.05&seconds=2&remote=" + REMOTE_FILE)
        assert third["exitCode"] == 0 and (third["report"] or {}).get("features") == "NewMechanic", \
            f"the remote config did not arrive: {third}"
        foreign = play(tools, session, base + "?seed=1&dt=0.05&seconds=2&remote=http://example.invalid/r.json")
        assert foreign["exitCode"] == 2 and foreign["report"] is None, f"another server's file was taken: {foreign}"
        print("browser_test: passed")
    finally:
        if tools:
            tools.close()
        server.terminate()
        if os.path.exists(os.path.join(options.site, REMOTE_FILE)):
            os.remove(os.path.join(options.site, REMOTE_FILE))
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
