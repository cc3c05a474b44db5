#!/usr/bin/python3
"""The running window as a screen reader meets it over AT-SPI.

atspi_walk.py TESSARN: starts the window (on the X display and D-Bus session
it is given, see run_under_x.sh), walks its accessibility tree, presses a
radio button through its action and listens for the status line's
announcement. With xdotool it also drags a selection inside the memo with
the pointer, presses Hide Characters by the keyboard and types into the
masked password, listening to what the bus hears. Exit 0 passed, 1 failed,
77 skipped (no accessibility bus).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as e:
    print(f"skipped: no AT-SPI client library ({e})")
    sys.exit(SKIP)

# (role, name) of what a sighted user reads; every one must be in the tree.
EXPECTED = [
    ("frame", "Tessarn 1.0.0"),
    ("panel", "Key Setup"),
    ("text", "Password"),
    ("text", "Passphrase"),
    ("label", "Password length: -"),
    ("text", "Special character 1"),
    ("text", "Special character 6"),
    ("radio button", "Paranoia"),
    ("radio button", "LUKS"),
    ("radio button", "VeraCrypt"),
    ("radio button", "EasyMode"),
    ("text", "PIM"),
    ("push button", "Initialize Keys"),
    ("check box", "Hide Characters"),
    ("text", "Key"),
    ("label", "Key length: -"),
    ("status bar", "Status"),
    ("panel", "Message Crypter"),
    ("text", "Message"),
    ("panel", "Encryption Options"),
    ("radio button", "AES"),
    ("radio button", "AES->Blowfish->Twofish"),
    ("push button", "Encrypt"),
    ("push button", "Decrypt"),
    ("panel", "My Contacts"),
    ("list", "Contacts"),
    ("text", "Contact name"),
    ("push button", "Add/Update Buddy"),
    ("push button", "Wipe Buddy"),
    ("text", "Buddy-list password"),
    ("text", "PIN"),
    ("push button", "Cancel"),
]
# Internal names that no control may be read by (the captions differ).
INTERNAL = ["I", "K", "O", "X1", "X6", "Iter", "Calc", "Cipher", "Plain", "Image1",
            "Default", "Algo1", "Algo7", "BddyLstPw", "AddBuddyBtn", "DeleteBuddyBtn",
            "PWLength", "HashSalt1", "HashSalt2", "ezmode", "BuddyList", "Pin"]
PARANOIA_STATUS = "You selected Paranoid special characters. Good choice!"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def find_app(deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Tessarn" and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None


def walk(node, visit, depth=0):
    visit(node, depth)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, visit, depth + 1)


def exists(node):
    try:
        node.getRoleName()
        return True
    except GLib.GError:
        return False


def press(node):
    """Presses a control through its AT-SPI action, as a reader's user does."""
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "toggle", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    check(False, f"{node.name!r} offers no press action: {names}")


def spin(seconds, until):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end and not until():
        while context.iteration(False):
            pass
        time.sleep(0.01)
    return until()


def check_memo(nodes):
    """The memo: an editable multi-line text with its text, caret and selection."""
    memo = nodes.get(("text", "Message"))
    if memo is None:
        return
    state = memo.getState()
    check(state.contains(pyatspi.STATE_EDITABLE), "the memo reads as editable")
    check(state.contains(pyatspi.STATE_MULTI_LINE), "the memo reads as multi-line")
    text = memo.queryText()
    shown = text.getText(0, -1)
    check(shown == "Secret Message\n\n\n", f"the memo reads {shown!r}")
    text.setCaretOffset(7)
    check(spin(5, lambda: text.caretOffset == 7), f"the memo's caret is at {text.caretOffset}")
    text.setSelection(0, 0, 6)
    check(spin(5, lambda: tuple(text.getSelection(0)) == (0, 6)),
          f"the memo's selection is {tuple(text.getSelection(0))}")
    memo.queryEditableText().insertText(0, "A ", 2)
    check(spin(5, lambda: text.getText(0, -1).startswith("A Secret")),
          f"text inserted by the reader is in the memo: {text.getText(0, -1)!r}")


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True, timeout=30)


def character_centre(text, offset):
    x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x + w // 2, y + h // 2


def check_memo_drag(memo):
    """A selection dragged with the pointer inside the memo, either way: the
    text the reader gets is the text the drop shows."""
    text = memo.queryText()
    editable = memo.queryEditableText()
    drags = [  # (selection, drop before this offset, the text after)
        ((0, 4), 13, "two threeone "),
        ((8, 13), 0, "threeone two "),
    ]
    for (start, end), drop, after in drags:
        editable.setTextContents("one two three")
        spin(5, lambda: text.getText(0, -1) == "one two three")
        text.setSelection(0, start, end)
        spin(5, lambda: tuple(text.getSelection(0)) == (start, end))
        fx, fy = character_centre(text, start + 1)
        x, y, w, h = text.getCharacterExtents(min(drop, 12), pyatspi.DESKTOP_COORDS)
        tx, ty = (x + 1 if drop < 13 else x + 3 * w), y + h // 2
        steps = ["mousemove", fx, fy, "sleep", 0.1, "mousedown", 1, "sleep", 0.1]
        for dx in (4, 8, 16, 24):
            steps += ["mousemove", fx + dx, fy + 3, "sleep", 0.1]
        steps += ["mousemove", tx + 1, ty, "sleep", 0.1, "mousemove", tx, ty, "sleep", 0.1,
                  "mouseup", 1]
        xdotool(*steps)
        spin(5, lambda: text.getText(0, -1) != "one two three")
        heard = text.getText(0, -1)
        check(heard == after, f"a drag of {start}..{end} to {drop}: the memo reads {heard!r}")


def hide_by_keyboard(nodes, status):
    """Hide Characters pressed with Space: the focus goes on to a control that
    holds no secret, never to the key."""
    focused = []

    def on_focus(event):
        if event.detail1:
            focused.append((event.source.getRoleName(), event.source.name))

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    nodes[("frame", "Tessarn 1.0.0")].queryComponent().grabFocus()
    hide = nodes[("check box", "Hide Characters")]
    hide.queryComponent().grabFocus()
    spin(5, lambda: hide.getState().contains(pyatspi.STATE_FOCUSED))
    focused.clear()
    xdotool("key", "space")
    spin(10, lambda: status.name == "Sensitive data has been shadowed" and focused)
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    check(("text", "Key") not in focused, f"Hide Characters gave the key the focus: {focused}")
    check(focused[-1:] == [("text", "Message")],
          f"after Hide Characters the focus went to {focused}")


def check_masked_typing(password):
    """What the bus hears while the user types into the masked password."""
    changes = []

    def on_change(event):
        if event.source == password:
            changes.append((event.type, event.any_data))

    pyatspi.Registry.registerEventListener(on_change, "object:text-changed")
    password.queryComponent().grabFocus()
    spin(5, lambda: password.getState().contains(pyatspi.STATE_FOCUSED))
    text = password.queryText()
    before = text.characterCount
    xdotool("key", "End", "type", "--delay", 50, "XYZ9")
    xdotool("key", "BackSpace")
    spin(10, lambda: text.characterCount == before + 3 and len(changes) >= 5)
    pyatspi.Registry.deregisterEventListener(on_change, "object:text-changed")
    check(len(changes) >= 5, f"typing into the password told the bus {changes}")
    for kind, data in changes:
        check(set(str(data)) <= {"*"}, f"{kind} of the masked password carried {data!r}")


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_walk.py TESSARN")
        return 2
    work = tempfile.mkdtemp(prefix="tessarn-atspi-")
    os.makedirs(os.path.join(work, "profiles"), mode=0o700)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    window = subprocess.Popen([os.path.abspath(sys.argv[1])], cwd=work, env=env)
    try:
        app = find_app(time.time() + 20)
        if app is None:
            print("skipped: the window never appeared on the accessibility bus")
            return SKIP
        time.sleep(0.5)  # let the first push reach every control
        seen = []
        nodes = {}

        def visit(node, depth):
            role, name = node.getRoleName(), node.name
            print("  " * depth + f"[{role}] {name!r}")
            seen.append((role, name))
            nodes.setdefault((role, name), node)

        walk(app, visit)
        for wanted in EXPECTED:
            check(wanted in seen, f"{wanted} in the tree")
        for role, name in seen:
            check(name not in INTERNAL, f"[{role}] read by its internal name {name!r}")
            check(len(name) < 64 or " " in name, f"[{role}] {name!r}: a bare value as a name")

        check_memo(nodes)
        typing = shutil.which("xdotool") is not None
        if not typing:
            print("not checked: pointer and keyboard (xdotool is not installed)")
        if typing and ("text", "Message") in nodes:
            check_memo_drag(nodes[("text", "Message")])

        # Press Paranoia as a screen reader's user does: through its action.
        events = []

        def on_name(event):
            events.append((event.source.getRoleName(), event.source.name))

        # A reader speaks a notification as it is shown, with its name.
        shown = []

        def on_showing(event):
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                shown.append(event.source.name)

        pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        paranoia = nodes[("radio button", "Paranoia")]
        press(paranoia)
        announced = spin(10, lambda: ("status bar", PARANOIA_STATUS) in events)
        check(announced, f"the status line announced its new sentence: {events}")
        spoken = spin(10, lambda: PARANOIA_STATUS in shown)
        check(spoken, f"a notification was shown with the sentence: {shown}")
        check(paranoia.getState().contains(pyatspi.STATE_CHECKED), "Paranoia reads as checked")
        status = nodes[("status bar", "Status")]
        check(status.name == PARANOIA_STATUS, f"the status line reads {status.name!r}")
        key = nodes[("text", "Key")]
        check(key.getState().contains(pyatspi.STATE_SHOWING), "the key field is shown")

        # Hide Characters: the masked fields give no text away any more.
        if typing:
            hide_by_keyboard(nodes, status)
        else:
            press(nodes[("check box", "Hide Characters")])
        shadowed = spin(10, lambda: status.name == "Sensitive data has been shadowed")
        check(shadowed, f"Hide Characters ran its handler: the status line reads {status.name!r}")
        # The masked field is a new object: a reader would keep the role it
        # read of the old one.
        masked = []

        def visit_masked(node, depth):
            if (node.getRoleName(), node.name) == ("password text", "Password"):
                masked.append(node)

        walk(app, visit_masked)
        check(len(masked) == 1, f"the password reads as a password field: {masked}")
        check(not exists(nodes[("text", "Password")]), "the password's plain object is gone")
        password = masked[0] if masked else nodes[("text", "Password")]
        text = password.queryText().getText(0, -1)
        check("Password10" not in text, f"the masked password gives away {text!r}")
        if typing:
            check_masked_typing(password)
    finally:
        window.terminate()
        window.wait(10)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("AT-SPI walk passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
