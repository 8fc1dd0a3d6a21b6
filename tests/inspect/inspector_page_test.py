#!/usr/bin/env python3
"""The inspector's page in a real browser: headless Chromium, driven by chromedriver over
WebDriver, against a running player. Loads the page, checks that the tree shows the launcher's
objects, selects one, edits a field through the page, sees the change through the JSON API, and
keeps a screenshot. Exits 77 (skipped) with a message when Chromium or chromedriver is missing.

usage: inspector_page_test.py --vantage BINARY --screenshot FILE.png
Chromium and chromedriver are looked for on PATH, or named by VANTAGE_CHROMIUM and
VANTAGE_CHROMEDRIVER. Only the standard library is used.
"""
import argparse
import base64
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SKIPPED = 77
TIMEOUT = 90  # seconds for any one wait: sanitizer builds start slowly


def find(setting, names):
    named = os.environ.get(setting)
    if named:
        return named if shutil.which(named) else None
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def request(method, url, body=None):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=TIMEOUT) as res:
            return json.loads(res.read() or b"null")
    except urllib.error.HTTPError as e:
        raise RuntimeError(f"{method} {url}: {e.code} {e.read().decode(errors='replace')}") from None


def wait_for(what, check, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            last = check()
            if last:
                return last
        except (OSError, RuntimeError) as e:
            last = e
        time.sleep(0.2)
    raise RuntimeError(f"timed out waiting for {what} (last: {last!r})")


class WebDriver:
    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def __init__(self, port, chromium, profile):
        self.base = f"http://127.0.0.1:{port}"
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}", "--window-size=1400,900"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run its sandbox as root
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome",
                                                 "goog:chromeOptions": {"binary": chromium, "args": args}}}}
        self.session = request("POST", self.base + "/session", caps)["value"]["sessionId"]

    def call(self, method, path, body=None):
        return request(method, f"{self.base}/session/{self.session}{path}", body)["value"]

    def script(self, source, *args):
        return self.call("POST", "/execute/sync", {"script": source, "args": list(args)})

    def element(self, css):
        found = self.call("POST", "/elements", {"using": "css selector", "value": css})
        return found[0][self.ELEMENT] if found else None

    def quit(self):
        try:
            self.call("DELETE", "")
        except (OSError, RuntimeError):
            pass


TREE_NAMES = "return [...document.querySelectorAll('.tree .node > .label')].map(l => l.firstChild.textContent);"
NODE_ID = """return [...document.querySelectorAll('.tree .node')]
  .find(n => n.querySelector(':scope > .label').firstChild.textContent === arguments[0])?.dataset.id ?? null;"""


def field(detail, type_name, name):
    for c in detail["components"]:
        if c["type"] == type_name:
            for f in c["fields"]:
                if f["name"] == name:
                    return c["index"], f
    return None, None


def run(args, work):
    chromium = find("VANTAGE_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
    driver_binary = find("VANTAGE_CHROMEDRIVER", ["chromedriver"])
    if not chromium or not driver_binary:
        print("inspector page test skipped: Chromium or chromedriver is not installed "
              "(install Debian's chromium and chromium-driver, or set VANTAGE_CHROMIUM / VANTAGE_CHROMEDRIVER)")
        return SKIPPED

    stderr_path = os.path.join(work, "player.txt")
    with open(stderr_path, "w") as stderr:
        player = subprocess.Popen([args.vantage, "run", "--data", os.path.join(work, "data"), "--asset-url",
                                   "http://127.0.0.1:1", "--inspect", "127.0.0.1:0", "--log",
                                   os.path.join(work, "run.log")], stdout=subprocess.DEVNULL, stderr=stderr)
    driver_port = free_port()
    driver = subprocess.Popen([driver_binary, f"--port={driver_port}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    browser = None
    try:
        def listening():
            text = open(stderr_path).read()
            if player.poll() is not None:
                raise SystemExit(f"the player ended early ({player.returncode}):\n{text}")
            m = re.search(r"inspector on (http://127\.0\.0\.1:\d+/)", text)
            return m and m.group(1)
        page = wait_for("the player's inspector", listening)
        wait_for("chromedriver", lambda: request("GET", f"http://127.0.0.1:{driver_port}/status")["value"]["ready"])
        browser = WebDriver(driver_port, chromium, os.path.join(work, "profile"))
        browser.call("POST", "/url", {"url": page})

        # The tree shows the launcher's objects.
        names = wait_for("the launcher's objects in the tree",
                         lambda: (lambda n: n if {"GameManager", "UIRoot", "LuaService", "SoundPlayer"} <= set(n) else None)(
                             browser.script(TREE_NAMES)))
        print(f"tree shows {len(names)} objects")

        # Select one (the sound player lives through the whole run): its fields appear.
        node = browser.script(NODE_ID, "SoundPlayer")
        label = browser.element(f'.tree .node[data-id="{node}"] > .label')
        browser.call("POST", f"/element/{label}/click", {})
        detail = request("GET", f"{page}api/objects/{node}")
        index, pitch = field(detail, "AudioSource", "pitch")
        css = f'#object input[data-component="{index}"][data-field="pitch"]'
        box = wait_for("the pitch field on the page", lambda: browser.element(css))

        # Edit it through the page; the game has it.
        wanted = pitch["value"] + 0.25
        browser.call("POST", f"/element/{box}/clear", {})
        box = browser.element(css) or box
        browser.call("POST", f"/element/{box}/value", {"text": f"{wanted}\ue007"})
        wait_for(f"pitch {wanted} in the game",
                 lambda: field(request("GET", f"{page}api/objects/{node}"), "AudioSource", "pitch")[1]["value"] == wanted)
        print(f"pitch of SoundPlayer's AudioSource edited through the page: {pitch['value']} -> {wanted}")
        wait_for("the page showing the new value",
                 lambda: float(browser.script(f"return document.querySelector('{css}')?.value") or "nan") == wanted)

        os.makedirs(os.path.dirname(os.path.abspath(args.screenshot)), exist_ok=True)
        with open(args.screenshot, "wb") as out:
            out.write(base64.b64decode(browser.call("GET", "/screenshot")))
        print(f"screenshot written to {args.screenshot}")
        return 0
    finally:
        if browser:
            browser.quit()
        driver.terminate()
        driver.wait(timeout=30)
        if player.poll() is None:
            player.send_signal(signal.SIGINT)
            player.wait(timeout=60)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantage", required=True)
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vantage-inspector-page-")
    try:
        return run(args, work)
    except RuntimeError as e:
        print(f"inspector page test failed: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
