#!/usr/bin/env python3
"""The browser build end to end: headless Chromium plays the served page and the page's report is checked.

    browser_test.py SITE [--screenshot FILE]

The first load autoplays from an empty IndexedDB until the win screen of the first area ("uk") shows; its
report must say so with no errors, and the canvas must not be blank. A second load of the same page then
continues from what IndexedDB kept, and a third takes its remote config from a file on the same server
(one on another server is refused). Last, a first play on a notched phone: the canvas keeps to the safe
areas, and a touch buys an upgrade. Chromium is driven over its DevTools pipe (fd 3 in, fd 4 out). The page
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
ENDLESS = "?autoplay&seed=1&dt=0.05&seconds=100000"  # stopped by the test, not by its end
LOST = "?autoplay&seed=1&dt=0.05&seconds=120"
STARTED = "typeof Module === 'object' && Module.calledRun === true"
# Hides the page as a tab switch would (the page hears visibilitychange with the state hidden); says
# whether the hide itself asked for a copy to IndexedDB.
HIDE = """(() => {
  const before = tinyNations.syncRequests;
  Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
  Object.defineProperty(document, 'hidden', {value: true, configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
  return JSON.stringify({asked: tinyNations.syncRequests > before, synced: tinyNations.synced});
})()"""
SHOW = """(() => {
  Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});
  Object.defineProperty(document, 'hidden', {value: false, configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
  return tinyNations.synced;
})()"""
# The page's data folder against its IndexedDB copy (emscripten's IDBFS: database "/data", store
# "FILE_DATA", keyed by path): the paths whose bytes differ or are missing there.
COMPARE_IDB = """(async () => {
  const FS = Module.FS, local = {};
  (function walk(dir) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) walk(path); else local[path] = FS.readFile(path).join(',');
    }
  })('/data');
  const db = await new Promise((ok, fail) => {
    const r = indexedDB.open('/data'); r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });
  const stored = await new Promise((ok, fail) => {
    const out = {}, c = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
    c.onsuccess = e => { const at = e.target.result; if (!at) { ok(out); return; }
      if (at.value.contents) out[at.key] = Array.from(at.value.contents).join(','); at.continue(); };
    c.onerror = () => fail(c.error); });
  db.close();
  return JSON.stringify({files: Object.keys(local), differ: Object.keys(local).filter(k => local[k] !== stored[k])});
})()"""
TOUCH = "?seed=1&dt=0.05&seconds=100000"  # played by the test's touches; ended by closing the browser
SAFE_TOP, SAFE_BOTTOM = 47, 34  # a notched phone's insets, CSS pixels
CANVAS_RECT = "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"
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
        # The console's errors and warnings (the game's stderr) and the page's uncaught exceptions, kept
        # apart: a failure's message shows them even when a chatty run pushed them out of the last lines.
        self.problems = []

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
                text = " ".join(str(a.get("value", "")) for a in args)
                self.console.append(text)
                if answer["params"].get("type") in ("error", "warning", "assert"):
                    self.problems.append(text)
            elif answer.get("method") == "Runtime.exceptionThrown":
                details = answer["params"].get("exceptionDetails", {})
                self.problems.append("uncaught: " + str(details.get("exception", {}).get("description")
                                                         or details.get("text")))

    def log_tail(self):
        """What a failure's message shows of the console."""
        return f"console errors: {self.problems[-40:]}; console: {self.console[-20:]}"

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


def evaluate(tools, session, expression):
    """The value of a JavaScript expression in the page (a promise is waited for)."""
    answer = tools.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                             "awaitPromise": True}, session)
    if "exceptionDetails" in answer:
        raise AssertionError(f"{expression[:60]}...: {answer['exceptionDetails']}")
    return answer["result"].get("value")


def page_state(tools, session):
    state = evaluate(tools, session, "JSON.stringify(window.tinyNations || null)")
    return json.loads(state) if state else None


def wait_for(tools, session, expression, what, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if evaluate(tools, session, expression):
            return
        time.sleep(0.2)
    raise AssertionError(f"{what} did not happen within {timeout} s; page: {page_state(tools, session)}; "
                         f"{tools.log_tail()}")


def wait_done(tools, session, url):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        page = page_state(tools, session)
        if page and page.get("done"):
            return page
        time.sleep(1)
    raise AssertionError(f"the page did not finish within {TIMEOUT_S} s: {url}; page: {page}; "
                         f"{tools.log_tail()}")


def play(tools, session, url):
    tools.send("Page.navigate", {"url": url}, session)
    return wait_done(tools, session, url)


def press_a_key(tools, session):
    """A key the game ignores (F13): to the browser, the player's first touch of the page."""
    for kind in ("rawKeyDown", "keyUp"):
        tools.send("Input.dispatchKeyEvent", {"type": kind, "key": "F13", "code": "F13",
                                              "windowsVirtualKeyCode": 124}, session)


def read_save(key):
    """A JavaScript expression: the saved value `key` as the game last wrote it to its data folder."""
    return f"new TextDecoder().decode(Module.FS.readFile('/data/save6/{key}'))"


def tap(tools, session, x, y):
    """A finger's tap at (x, y) CSS pixels."""
    tools.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]}, session)
    tools.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, session)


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
        # Sound starts on the player's first touch: a key once the game runs, then the mixer's output must
        # reach the audio thread.
        tools.send("Page.navigate", {"url": base + FIRST}, session)
        wait_for(tools, session, STARTED, "the game's start")
        press_a_key(tools, session)
        wait_for(tools, session, "window.tinyNations.audio.audible > 0 || window.tinyNations.done",
                 "sound from the page")
        first = wait_done(tools, session, base + FIRST)
        print(f"browser_test: sound: {first['audio']}")
        assert first["audio"]["state"] == "playing" and first["audio"]["audible"] > 0, \
            f"no sound reached the page's audio thread: {first['audio']}"
        report = first["report"] or {}
        print(f"browser_test: first load {time.monotonic() - started:.0f} s: exit {first['exitCode']}, "
              f"{json.dumps({k: report.get(k) for k in ('levelsWon', 'unlockedAreas', 'errors', 'frames')})}")
        assert first["exitCode"] == 0, f"exit code {first['exitCode']}: {first['errors']}"
        assert report.get("errors") == 0, f"errors: {report.get('errors')}; {tools.log_tail()}"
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
        # A hide saves at once: the hide itself asks for a copy to IndexedDB, the page stops, and IndexedDB
        # then holds exactly the data folder as it was at the hide (the periodic copy alone would lag).
        tools.send("Page.navigate", {"url": base + ENDLESS}, session)
        wait_for(tools, session, STARTED + " && window.tinyNations.synced >= 2", "two periodic copies")
        hide = json.loads(evaluate(tools, session, HIDE))
        assert hide["asked"], f"the hide did not ask for a copy to IndexedDB: {hide}"
        # The page stopped at the hide, so once no copy runs, the hide's (made after any running one) is done.
        wait_for(tools, session, f"!tinyNations.syncing && tinyNations.synced > {hide['synced']}",
                 "the hide's copy to IndexedDB")
        kept = json.loads(evaluate(tools, session, COMPARE_IDB))
        assert kept["files"] and not kept["differ"], f"IndexedDB does not hold the hidden page's data: {kept}"
        # Shown again, the game goes on: its periodic copies come back.
        synced = evaluate(tools, session, SHOW)
        wait_for(tools, session, f"tinyNations.synced > {synced}", "the game's return after the hide", timeout=120)

        # A lost WebGL context: the game saves and stops, makes its GL objects again in the restored context
        # (no reload of the page), and plays on: a picture drawn with the lost objects would be one flat colour.
        tools.send("Page.navigate", {"url": base + LOST}, session)
        wait_for(tools, session, STARTED + " && window.tinyNations.synced >= 1", "the game's start")
        evaluate(tools, session, "window.tnLose = document.getElementById('canvas').getContext('webgl2')"
                                 ".getExtension('WEBGL_lose_context'); tnLose.loseContext(); true")
        wait_for(tools, session, "document.getElementById('loading').style.display === 'flex'",
                 "the lost context's notice")
        evaluate(tools, session, "tnLose.restoreContext(); true")
        wait_for(tools, session, "window.tinyNations.contextsRestored === 1", "the game's return to the context")
        back = wait_done(tools, session, base + LOST)
        assert evaluate(tools, session, "performance.getEntriesByType('navigation')[0].type") == "navigate", \
            f"the page reloaded instead of drawing again in the restored context; {tools.log_tail()}"
        after = back["report"] or {}
        assert back["exitCode"] == 0 and after.get("errors") == 0, f"after the lost context: {back}; {tools.log_tail()}"
        assert after.get("unlockedAreas", [])[:len(report["unlockedAreas"])] == report["unlockedAreas"], \
            f"the game did not go on after the lost context: {after.get('unlockedAreas')}"
        check_not_blank(base64.b64decode(tools.send("Page.captureScreenshot", {"format": "png"}, session)["data"]))
        print(f"browser_test: hide kept {len(kept['files'])} files; the lost context came back, "
              f"{after.get('frames')} frames in all")

        # ?remote= reads a file of the same server into --remote-config; another origin is refused.
        with open(os.path.join(options.site, REMOTE_FILE), "w") as f:
            f.write('{"features": "NewMechanic"}')
        third = play(tools, session, base + "?seed=1&dt=0.05&seconds=2&remote=" + REMOTE_FILE)
        assert third["exitCode"] == 0 and (third["report"] or {}).get("features") == "NewMechanic", \
            f"the remote config did not arrive: {third}"
        foreign = play(tools, session, base + "?seed=1&dt=0.05&seconds=2&remote=http://example.invalid/r.json")
        assert foreign["exitCode"] == 2 and foreign["report"] is None, f"another server's file was taken: {foreign}"

        # A phone's safe areas (a notch above, a home bar below) and a tap: on a first play, from an empty
        # IndexedDB, the canvas stands between the insets, and a touch on the tutorial's card buys the upgrade.
        tools.send("Storage.clearDataForOrigin", {"origin": base.rstrip("/"), "storageTypes": "indexeddb"}, session)
        tools.send("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": SAFE_TOP, "bottom": SAFE_BOTTOM}},
                   session)
        tools.send("Page.navigate", {"url": base + TOUCH}, session)
        wait_for(tools, session, STARTED + " && window.tinyNations.synced >= 1", "the first play's start")
        rect = json.loads(evaluate(tools, session, CANVAS_RECT))
        assert (rect["x"], rect["y"], rect["width"], rect["height"]) == (0, SAFE_TOP, 390, 844 - SAFE_TOP - SAFE_BOTTOM), \
            f"the canvas is not between the safe areas: {rect}"
        assert evaluate(tools, session, read_save("mating")) == "0", "not a first play"
        tap(tools, session, rect["x"] + 0.165 * rect["width"], rect["y"] + 0.862 * rect["height"])
        wait_for(tools, session, read_save("mating") + " === '1'", "the tapped card's purchase", timeout=60)
        print(f"browser_test: canvas {rect['width']}x{rect['height']} between the safe areas; a tap bought "
              f"mating speed, money {evaluate(tools, session, read_save('money'))}")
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
