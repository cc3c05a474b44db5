#!/usr/bin/python3
"""The window walked by keyboard under a real screen reader.

orca_walk.py TESSARN: run by run_with_orca.sh (a private home, a D-Bus
session with the accessibility bus, a virtual X server). Starts a window
manager, Orca with its debug log as the transcript of what it speaks, and
the window; walks it with the keyboard (xdotool) as a blind user does: Hide
Characters, a password typed, a key style chosen with the arrows, a PIM,
Initialize Keys, a cipher chosen, Encrypt, a contact added. At each step it
waits for what Orca says: the fields by the names a sighted user reads, the
outcome on the status line, the busy panel by its operation. At the end:
never a typed secret character, the password, the derived key or the text
of a masked field.
Exit 0 passed, 1 failed, 77 skipped (with the reason).
"""
import os
import re
import signal
import subprocess
import sys
import time

SKIP = 77

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as e:
    print(f"skipped: no AT-SPI client library ({e})")
    sys.exit(SKIP)

# Typed into the masked password, PIM and PIN (no character of the contact's
# name among them); the PIM makes Initialize Keys long enough to lock the
# window.
PASSWORD = "QWE7rtzuvw"
PIM = "30000"
PIN = "4325"
CONTACT = "xy"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def spin(seconds, until):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end and not until():
        while context.iteration(False):
            pass
        time.sleep(0.02)
    return until()


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True, timeout=30)


def find_app(name, deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        hit = find(child, role, name) if child is not None else None
        if hit is not None:
            return hit
    return None


class Focus:
    """The control with the keyboard focus, as the bus tells it."""

    def __init__(self):
        self.now = None
        pyatspi.Registry.registerEventListener(self._on, "object:state-changed:focused")

    def _on(self, event):
        if event.detail1:
            self.now = (event.source.getRoleName(), event.source.name)

    def reach(self, key, wanted, presses=40):
        """Presses `key` until the focus is on `wanted` (role, name)."""
        for _ in range(presses):
            before = self.now
            xdotool("key", key)
            spin(3, lambda: self.now != before)
            if self.now == wanted:
                return True
        check(False, f"{key} never reached {wanted}; the focus is on {self.now}")
        return False


# Orca writes its debug log through a buffer: line by line instead, so that
# the walk can wait for what it speaks. Loaded from Orca's own folder of the
# private data home.
CUSTOMIZATIONS = """import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
"""
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\[?\{'", re.DOTALL)


class Orca:
    """Orca on the session's bus; its debug log is the transcript."""

    def __init__(self, folder):
        data = os.environ.get("XDG_DATA_HOME", os.path.join(folder, ".local", "share"))
        os.makedirs(os.path.join(data, "orca"), exist_ok=True)
        with open(os.path.join(data, "orca", "orca-customizations.py"), "w") as f:
            f.write(CUSTOMIZATIONS)
        self.log = os.path.join(folder, "orca-debug.log")
        self.out = open(os.path.join(folder, "orca.out"), "w+")
        self.process = subprocess.Popen(["orca", f"--debug-file={self.log}"], stdout=self.out,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.said = []  # every utterance so far
        self._read = 0
        self._pending = ""

    def refused(self):
        """Why Orca did not start, or None while it runs."""
        if self.process.poll() is None:
            return None
        self.out.seek(0)
        said = self.out.read().strip().splitlines()
        return said[0] if said else f"orca ended with {self.process.returncode}"

    def _update(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(self._read)
                chunk = f.read()
                self._read = f.tell()
        except FileNotFoundError:
            return
        self._pending += chunk
        end = 0
        for m in SPEECH.finditer(self._pending):
            self.said.append(m.group(1).strip())
            end = m.end()
        self._pending = self._pending[end:]

    def mark(self):
        self._update()
        return len(self.said)

    def says(self, text, since, seconds=10):
        """Waits until Orca has said `text` (in an utterance) after `since`."""
        def found():
            self._update()
            return any(text in s for s in self.said[since:])
        return spin(seconds, found)

    def end(self):
        """Ends Orca and returns all it said."""
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait(5)
        self._update()
        return self.said


def start(folder, window):
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    orca = Orca(folder)
    ready = orca.says("Screen reader on.", 0, 20)
    why = orca.refused() or (None if ready else "it never said it is on")
    if why:
        orca.end()
        wm.terminate()
        print(f"skipped: Orca cannot start here: {why}")
        sys.exit(SKIP)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    app = subprocess.Popen([window, "--dir", folder], cwd=folder, env=env)
    return wm, orca, app


class Walk:
    """The keyboard walk, and what Orca says at each step."""

    def __init__(self, app, orca):
        self.app, self.orca = app, orca
        self.focus = Focus()
        self.status = find(app, "status bar", "Status")
        self.mark = orca.mark()

    def step(self, *keys):
        self.mark = self.orca.mark()
        xdotool("key", *keys)

    def says(self, *texts, seconds=10):
        for text in texts:
            check(self.orca.says(text, self.mark, seconds), f"Orca said {text!r}")

    def reach(self, key, wanted):
        self.mark = self.orca.mark()
        self.focus.reach(key, wanted)

    def status_reads(self, sentence, seconds=30):
        check(spin(seconds, lambda: self.status.name == sentence),
              f"the status line reads {self.status.name!r}, not {sentence!r}")
        self.says("notification " + sentence)

    def run(self):
        """Walks the window; returns the secrets it holds, each with the
        utterance from which on it must not be heard."""
        text = lambda role, name: find(self.app, role, name).queryText().getText(0, -1)
        masked = [text("text", "Passphrase"), text("text", "Buddy-list password")]

        self.reach("Tab", ("check box", "Hide Characters"))
        self.says("Hide Characters check box")
        self.step("space")
        self.status_reads("Sensitive data has been shadowed")
        secrets = {"masked field": (masked, self.mark)}

        self.reach("shift+Tab", ("password text", "Password"))
        self.says("Password password text")
        self.step("ctrl+a", "BackSpace")
        xdotool("type", "--delay", 100, PASSWORD)

        # A key style with the arrows: one group, one Tab stop.
        self.reach("Tab", ("radio button", "Paranoia"))
        self.says("Key style panel", "Paranoia")
        self.step("Right")
        self.status_reads("You selected special characters for LUKS compatibility.")
        self.step("Left")
        self.status_reads("You selected Paranoid special characters. Good choice!")
        # A user listens before typing: Orca takes a key for the control it
        # last named, and would echo it if that held no secret.
        self.reach("Tab", ("password text", "PIM"))
        self.says("PIM password text")
        self.step("ctrl+a", "BackSpace", "type", PIM)

        self.reach("Tab", ("push button", "Initialize Keys"))
        self.says("Initialize Keys push button")
        self.step("space")
        self.says("Initialize Keys panel", seconds=20)
        self.status_reads("Hashing Completed")
        secrets["key"] = ([text("text", "Key")], self.mark)

        # Round the window backwards: the key is not on the way.
        self.reach("shift+Tab", ("radio button", "AES"))
        self.says("Encryption Options panel")
        self.step("Down")
        self.status_reads("You selected Twofish encryption!")
        self.reach("Tab", ("push button", "Encrypt"))
        self.step("space")
        self.status_reads("Textencryption finished.")

        self.reach("Tab", ("text", "Contact name"))
        self.says("Contact name")
        self.step("ctrl+a", "BackSpace", "type", CONTACT)
        self.reach("Tab", ("password text", "PIN"))
        self.says("PIN password text")
        self.step("ctrl+a", "BackSpace", "type", PIN)
        self.reach("shift+Tab", ("push button", "Add/Update Buddy"))
        self.step("space")
        self.says(f"Adding buddy '{CONTACT}' panel", seconds=30)
        self.status_reads("Your buddylist has been updated!", 60)
        return secrets


def heard(said, text):
    return any(text in s for s in said)


def check_secrets(said, secrets):
    """Never a typed secret character, the password, and from their moment
    on neither the text of a masked field nor the key, whole or in part."""
    typed = set(PASSWORD.lower()) | set(PIM) | set(PIN)
    echoed = [s for s in said if len(s) == 1 and s.lower() in typed]
    check(not echoed, f"Orca spoke typed characters: {echoed}")
    check(not heard(said, PASSWORD), "Orca spoke the password")
    for what, (texts, since) in secrets.items():
        for text in texts:
            check(len(text) >= 12, f"the {what} was read from the window: {text!r}")
            parts = [text[i:i + 12] for i in range(0, len(text) - 11, 6)]
            spoken = [p for p in parts if heard(said[since:], p)]
            check(not spoken, f"Orca spoke the {what}: {spoken}")


def main():
    if len(sys.argv) != 2:
        print("usage: orca_walk.py TESSARN")
        return 2
    folder = os.environ["HOME"]  # private: see run_with_orca.sh
    os.makedirs(os.path.join(folder, "profiles"), mode=0o700, exist_ok=True)
    wm, orca, window = start(folder, os.path.abspath(sys.argv[1]))
    try:
        app = find_app("Tessarn", time.time() + 20)
        if app is None:
            print("skipped: the window never appeared on the accessibility bus")
            return SKIP
        xdotool("search", "--sync", "--name", "^Tessarn", "windowactivate", "--sync")
        walk = Walk(app, orca)
        check(orca.says("Password", 0, 10), "Orca named the first field")
        secrets = walk.run()
        said = orca.end()
        print("What Orca spoke:")
        for s in said:
            print("  " + s.replace("\n", " / "))
        check_secrets(said, secrets)
    finally:
        orca.end()
        window.terminate()
        window.wait(10)
        wm.terminate()
        wm.wait(10)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("screen-reader walk passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
