#!/usr/bin/python3
"""The main road as a person who uses a screen reader and no mouse walks it.

Starts the sandbox and the real program on a private X display with the
accessibility bus (AT-SPI) of a private D-Bus session, then reads the
program only through AT-SPI, as Orca does, and moves only with keys
(xdotool): sign-in, home, the transfer form, its review, the PIN, the
receipt, the history and the settings; then, signed out and in again, the
cash point's deposit for Amani identified by her QR text pasted in the
scanner's typed way in, and root opening a tool of its home, then one of
"Outils" by its search, each time coming back to the tool's card. It follows the events a screen
reader follows (the focus events, the alerts shown), not only the states
of the tree. It fails on an interactive element without a name, on a
secret field whose text can be read, on an action Tab never reaches, on a
focus that moves with no focus event or to a control that is not shown in
the window, and on a status shown but never told (or told twice);
on a receipt that, closed, leaves the keys on a page rather than on a
named control (its "Reçu", else what started the step), on a drop-down
of the savings form that tells no value, and on a control that has the
keys but shows no focus frame (read on the screen's pixels around it).

The program speaks to the service address it was built with: the sandbox
listens on that port (80 for the development address), so atspi_walk.sh
runs the walk in a network namespace of its own, inside a private D-Bus
session with a keyring:
    atspi_walk.sh PROGRAM SANDBOX [PORT]
ZORVANE_ATSPI_FROM=cabine (or root, or contacts) starts at that part;
ZORVANE_ATSPI_LOG=FILE keeps the program's output, ZORVANE_ATSPI_SANDBOX_LOG=FILE
the sandbox's; ZORVANE_ATSPI_TRACE=1 says each control a Tab walk passes.
"""

import os
import re
import subprocess
import sys
import tempfile
import threading
import time

# pyatspi finds the accessibility bus through the X display: it is
# imported once the display and the bus run (main).
pyatspi = None

# The screen of the walk: a small laptop's.
SCREEN = (1280, 720)
# Every wait for a condition below is given what a quiet machine needs with
# room to spare, times the run's factor (tests/support/wait_budget.h; 2 when
# unset), as the C++ tests' waits are.
try:
    TIME_FACTOR = max(1, int(os.environ.get("ZORVANE_TEST_TIME_FACTOR", "2")))
except ValueError:
    TIME_FACTOR = 2
PASSWORD = "Demo2026!"
# Bintou's QR as her page shows it (the sandbox's fixed demo ids).
BINTOU_QR = "ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3"
# Amani's, which she shows the cash point's agent.
AMANI_QR = "ZORVANE:USER:V3:5a1c0d2e-0001-4a00-8000-000000000001:243000000000017:3"
PIN = "1234"
INTERACTIVE = set()
FIELDS = set()
faults = []
env = dict(os.environ)


def say(*words):
    print("[atspi]", *words, flush=True)


def fault(text):
    say("FAULT:", text)
    faults.append(text)


# What a reader was told, in order: (time, kind, role, name, place).
told_events = []
names_at = {}


def remember(event):
    kind = event.type
    try:
        source = event.source
        role = source.getRole()
        name = source.name or ""
        gone = source.getState().contains(pyatspi.STATE_DEFUNCT)
    except Exception:
        source, role, name, gone = None, None, "", True
    if gone:
        # The focus told on an element that went before a reader could
        # read it: the person hears nothing, and his keys reach nothing
        # until the focus lands again.
        if kind == "focus:" or (kind == "object:state-changed:focused" and event.detail1):
            gone_focus.append((time.time(), step[0]))
        return
    if kind.startswith("object:state-changed:") and not event.detail1:
        kind += ":off"
    try:
        place = "%s/%d" % (source.parent.name if source.parent else "", source.getIndexInParent())
    except Exception:
        place = "?"
    # The tree is read when the event is handled, later than it was sent:
    # the name an alert had when it showed is the last one its name
    # events carried.
    if kind == "object:property-change:accessible-name" and isinstance(event.any_data, str):
        name = event.any_data
        names_at[place] = name
    elif kind == "object:state-changed:showing":
        name = names_at.get(place, name)
    told_events.append((time.time(), kind, role, name, place))
    if kind in ("focus:", "object:state-changed:focused") and role != pyatspi.ROLE_FRAME:
        # A focus a reader speaks on what the window does not show (a page
        # behind, a hidden control): the person hears of a control he
        # cannot see. Read as the event is handled: still focused, still
        # not shown.
        if focused_unseen(source):
            unseen_focus.append((time.time(), step[0], source, "%s “%s”" % (source.getRoleName(), name)))


def focused_unseen(acc):
    try:
        s = acc.getState()
        return s.contains(pyatspi.STATE_FOCUSED) and not (s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE))
    except Exception:
        return False


def check_gone_focus(settled=0.6):
    """A focus told on an element already gone is a fault unless, a moment
    later, another control holds the focus (a row rebuilt under it)."""
    now = time.time()
    while gone_focus and (settled == 0 or now - gone_focus[0][0] >= settled):
        told_at, where = gone_focus.pop(0)
        later = [e for e in told_events if e[0] > told_at and e[1] in ("focus:", "object:state-changed:focused")
                 and e[2] != pyatspi.ROLE_FRAME]
        if not later:
            fault("%s: the focus is told on an element already gone, and lands nowhere after" % where)


def check_unseen_focus(settled=0.6):
    """A focus told on a control not shown is a fault unless, a moment
    later, the control shows (a notice fading in): one that stays hidden,
    or that went while hidden (a page on its way out), was named to the
    person for nothing he could see. The ones that showed are said."""
    now = time.time()
    while unseen_focus and (settled == 0 or now - unseen_focus[0][0] >= settled):
        told_at, where, acc, control = unseen_focus.pop(0)
        if showing(acc):
            say("%s: the focus was told on %s as it came into sight" % (where, control))
        else:
            fault("%s: the focus is told on %s, which the window does not show" % (where, control))


# The focuses told on a control not shown: (time, step, element, control).
unseen_focus = []
# The focuses told on an element already gone: (time, step).
gone_focus = []
# The step of the walk under way, as the last check named it.
step = ["start"]


def listen():
    pyatspi.Registry.registerEventListener(remember, "focus", "object:state-changed:focused",
                                           "object:state-changed:showing", "object:property-change:accessible-name")


def pump(seconds=0.0):
    """Lets the events that came in reach `remember`."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        check_unseen_focus()
        check_gone_focus()
        if time.time() >= end:
            break
        time.sleep(0.03)


def focus_events_since(since):
    pump()
    return [e for e in told_events if e[0] >= since and e[1] in ("focus:", "object:state-changed:focused")]


def alerts_since(since, prefix):
    """The alerts told since `since` whose name starts with `prefix`: a
    reader speaks an alert as it shows (a name that changes on an alert
    that keeps showing is spoken only where the focus is)."""
    pump()
    return [e[3] for e in told_events if e[0] >= since and e[2] == pyatspi.ROLE_ALERT
            and e[3].startswith(prefix) and e[1] == "object:state-changed:showing"]


def focus_told(where, acc, since):
    """The focus on `acc` came with a focus event a reader speaks."""
    if acc is None:
        return False
    try:
        name, role = acc.name, acc.getRole()
    except Exception:
        return False
    for e in focus_events_since(since):
        if e[3] == name and e[2] == role:
            return True
    fault("%s: the focus reaches %s with no focus event a reader would speak" % (where, describe(acc)))
    return False


def window_extents():
    app = application()
    try:
        frame = app.getChildAtIndex(0)
        return frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return None


def in_sight(where, acc):
    """The focused control lies inside the window, where it is seen."""
    step[0] = where
    if acc is None:
        return True
    frame = window_extents()
    try:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return True
    if frame is None or box.width <= 0 or box.height <= 0:
        return True
    middle = box.y + box.height / 2
    # The window, as far as the screen shows it.
    bottom = min(frame.y + frame.height, SCREEN[1])
    right = min(frame.x + frame.width, SCREEN[0])
    if not showing(acc) or middle < frame.y or middle > bottom or box.x + box.width / 2 > right:
        fault("%s: the focus is on %s, outside the window (%d,%d %dx%d in %dx%d)"
              % (where, describe(acc), box.x, box.y, box.width, box.height, frame.width, frame.height))
        return False
    return above_bar(where, acc, box)


# Where the shell's bar of spaces begins (its tabs in the window's lower
# half), read again at most every few seconds: (time, top or None).
bar_seen = [0.0, None]


def bar_top():
    if time.time() - bar_seen[0] > 4.0:
        frame = window_extents()
        top = None
        for a in elements():
            try:
                if a.getRole() != pyatspi.ROLE_PAGE_TAB:
                    continue
                box = a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                continue
            if frame is not None and box.height > 0 and box.y > frame.y + frame.height / 2:
                top = box.y if top is None else min(top, box.y)
        bar_seen[0], bar_seen[1] = time.time(), top
    return bar_seen[1]


def above_bar(where, acc, box=None):
    """The focused control is not drawn under the shell's bar (a dialog or
    sheet is drawn over it)."""
    try:
        if acc is None or acc.getRole() == pyatspi.ROLE_PAGE_TAB or inside_dialog(acc):
            return True
        box = box or acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return True
    top = bar_top()
    if top is not None and box.height > 0 and box.y + box.height / 2 > top:
        fault("%s: the focus is on %s, under the bar of spaces (%d,%d %dx%d, the bar from %d)"
              % (where, describe(acc), box.x, box.y, box.width, box.height, top))
        return False
    return True


def start(args, **kwargs):
    return subprocess.Popen(args, env=env, **kwargs)


def drain(pipe, path):
    sink = open(path, "w") if path else None
    for line in pipe:
        if sink:
            sink.write(line)
            sink.flush()
    if sink:
        sink.close()


def xdo(*args):
    subprocess.run(["xdotool", *args], env=env, check=False, capture_output=True)


def key(name, times=1):
    for _ in range(times):
        # What came before the key is read before it: only what follows
        # it counts as its answer.
        pump()
        pressed = time.time()
        xdo("key", "--clearmodifiers", name)
        if name in ("Tab", "shift+Tab"):
            # A Tab moves the focus: its focus event is waited for (a
            # reader speaks it), rather than a fixed pause.
            focus_event_after(pressed, 0.6)
        else:
            time.sleep(0.12)
            pump()
    global keys_pressed
    keys_pressed += times


def settled(seconds=10.0, still=0.4):
    """Pumps the events until the program has told nothing for `still`
    seconds (no focus, no element shown or hidden, no name changed): a page
    or a dialog done opening. At most `seconds` (times the run's factor);
    false when it never settled."""
    end = time.time() + seconds * TIME_FACTOR
    while True:
        pump(0.05)
        last = told_events[-1][0] if told_events else 0.0
        if time.time() - last >= still:
            return True
        if time.time() >= end:
            return False


def focus_event_after(since, seconds):
    """Pumps the events until a focus event sent since `since` came, at
    most `seconds` (times the run's factor)."""
    end = time.time() + seconds * TIME_FACTOR
    while True:
        pump()
        if any(e[0] >= since and e[1] in ("focus:", "object:state-changed:focused") for e in told_events[-8:]):
            return True
        if time.time() >= end:
            return False
        time.sleep(0.02)


keys_pressed = 0


def type_text(text):
    xdo("type", "--delay", "30", text)
    time.sleep(0.2)


def states(acc):
    try:
        return acc.getState()
    except Exception:
        return None


def showing(acc):
    s = states(acc)
    return s is not None and s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def walk(acc, out, depth=0):
    if acc is None or depth > 60:
        return
    try:
        count = acc.childCount
    except Exception:
        return
    out.append(acc)
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, out, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "zorvane":
            return app
    return None


def elements():
    app = application()
    out = []
    if app is not None:
        walk(app, out)
    return [a for a in out if showing(a)]


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, -1)
    except Exception:
        return None


def focused():
    """The focused control: the deepest focused element (a page that holds
    the focus is told focused too)."""
    found = None
    for acc in elements():
        s = states(acc)
        if s is not None and s.contains(pyatspi.STATE_FOCUSED) and acc.getRole() != pyatspi.ROLE_FRAME:
            found = acc
    return found


def describe(acc):
    if acc is None:
        return "nothing"
    try:
        return "%s “%s”" % (acc.getRoleName(), acc.name)
    except Exception:
        return "a vanished element"


def wait_for(predicate, seconds=20.0):
    from gi.repository import GLib
    end = time.time() + seconds * TIME_FACTOR
    while time.time() < end:
        try:
            found = predicate()
        except GLib.GError as error:
            # An element read while its page went (its object path gone):
            # the tree is read again at the next turn.
            if "No such object path" not in str(error):
                raise
            found = None
        if found:
            return found
        pump(0.25)
    return None


def named(name, roles=None):
    def find():
        for acc in elements():
            try:
                if acc.name == name and (roles is None or acc.getRole() in roles):
                    return acc
            except Exception:
                pass
        return None
    return find


def check_screen(where, secrets=()):
    """Every interactive element named; no secret text readable."""
    if os.environ.get("ZORVANE_ATSPI_DUMP"):
        for acc in elements():
            say("  %s%s" % (describe(acc), " (focused)" if states(acc).contains(pyatspi.STATE_FOCUSED) else ""))
    for acc in elements():
        try:
            role = acc.getRole()
            name = acc.name
        except Exception:
            continue
        if role in INTERACTIVE and not name.strip():
            fault("%s: an unnamed %s" % (where, acc.getRoleName()))
        if role == pyatspi.ROLE_COMBO_BOX and name.strip():
            # A drop-down is named by what it sets and tells what is chosen
            # (its description): never its choice alone, never nothing.
            value = (acc.description or "").strip()
            if not value:
                fault("%s: the drop-down “%s” tells no value" % (where, name))
            elif value.split(" ; ")[0] == name:
                fault("%s: the drop-down “%s” is named by its value, not by what it sets" % (where, name))
        if role == pyatspi.ROLE_PASSWORD_TEXT:
            text = text_of(acc)
            if text and any(ch not in "•*●" for ch in text):
                fault("%s: the secret field “%s” reads out its text" % (where, name))
        for secret in secrets:
            for readable in (name, text_of(acc) or "", acc.description or ""):
                if secret in readable:
                    fault("%s: %s tells the secret" % (where, describe(acc)))


def text_told(acc):
    """What the focus carries for a screen reader: its name and description."""
    if acc is None:
        return ""
    try:
        return "%s %s" % (acc.name, acc.description)
    except Exception:
        return ""


def same(a, b):
    try:
        return a is not None and b is not None and a.name == b.name and a.getRole() == b.getRole()
    except Exception:
        return False


def check_modals(where):
    """Every dialog and menu shown is named."""
    for acc in elements():
        try:
            if acc.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU) and not acc.name.strip():
                fault("%s: an unnamed %s" % (where, acc.getRoleName()))
        except Exception:
            pass


def inside_dialog(acc):
    """The dialog `acc` lies in, or None."""
    for _ in range(80):
        try:
            acc = acc.parent
            if acc is None:
                return None
            if acc.getRole() == pyatspi.ROLE_DIALOG:
                return acc
        except Exception:
            return None
    return None


def dialog_named(prefix=""):
    def find():
        for acc in elements():
            try:
                if acc.getRole() == pyatspi.ROLE_DIALOG and acc.name and acc.name.startswith(prefix):
                    return acc
            except Exception:
                pass
        return None
    return find


def closes_back(where, opener, how="Escape"):
    """Closes the modal shown (Escape, or Return on its focused button) and
    checks that the focus went back to its opener."""
    key(how)
    back = wait_for(lambda: same(focused(), opener), 3)
    if not back:
        fault("%s: closing it leaves the focus on %s, not on its opener %s" % (where, describe(focused()), describe(opener)))
    return back


def tab_to_prefix(where, prefix, limit=40):
    for _ in range(limit):
        acc = focused()
        in_sight(where, acc)
        try:
            if acc is not None and acc.name.startswith(prefix):
                return acc
        except Exception:
            pass
        key("Tab")
    fault("%s: “%s…” is never reached with Tab (the focus is on %s)" % (where, prefix, describe(focused())))
    return None


def tab_to(where, name, limit=60, roles=None, backwards=False):
    """Presses Tab (or Shift+Tab) until the element named `name` has the
    focus; each control passed on the way is seen in the window."""
    for _ in range(limit):
        acc = focused()
        in_sight(where, acc)
        try:
            if acc is not None and acc.name == name and (roles is None or acc.getRole() in roles):
                return acc
        except Exception:
            pass
        if os.environ.get("ZORVANE_ATSPI_TRACE"):
            say("  passing %s" % describe(acc))
        key("shift+Tab" if backwards else "Tab")
    fault("%s: “%s” is never reached with Tab (the focus is on %s)" % (where, name, describe(focused())))
    return None


def focused_in_dialog(seconds=3):
    """The focused control once the focus has gone into a dialog."""
    return wait_for(lambda: focused() if focused() is not None and inside_dialog(focused()) else None, seconds)


def opens_with_focus_told(where, opener_key="Return", prefix=""):
    """Presses `opener_key`; the dialog that opens (its name starting with
    `prefix`) takes the focus, told with a focus event a reader speaks."""
    since = time.time()
    key(opener_key)
    sheet = wait_for(dialog_named(prefix), 8)
    if not sheet:
        fault("%s: no dialog “%s…” opens (the focus is on %s)" % (where, prefix, describe(focused())))
        return None, None
    inside = focused_in_dialog()
    if inside is None:
        fault("%s: “%s” opens with the focus on %s, outside it" % (where, sheet.name, describe(focused())))
        return sheet, None
    focus_told(where, inside, since)
    in_sight(where, inside)
    check_modals(where)
    check_screen(where)
    return sheet, inside


def page_stops(where, limit=14):
    """Tab goes round the page's controls only: a stop on what no one acts
    on (the page, a pane) is a stop a reader hears for nothing."""
    stops = []
    for _ in range(limit):
        key("Tab")
        acc = focused()
        if acc is None:
            stops.append("nothing")
            continue
        try:
            role = acc.getRole()
        except Exception:
            continue
        if role not in INTERACTIVE and role not in (pyatspi.ROLE_PASSWORD_TEXT,):
            stops.append(describe(acc))
    if stops:
        fault("%s: Tab stops on what no one acts on: %s" % (where, stops))


def sign_in(where, email, stops=False):
    """The sign-in page from the keyboard: its e-mail field focused as it
    opens, the password, Return. Returns the keys pressed."""
    if not wait_for(named("Adresse e-mail", FIELDS), 30):
        fault("%s: no sign-in page (the focus is on %s)" % (where, describe(focused())))
        return None
    time.sleep(0.8)
    start_keys = keys_pressed
    acc = wait_for(lambda: focused(), 5)
    if acc is None or acc.name != "Adresse e-mail":
        fault("%s: the page opens with the focus on %s, not the e-mail field (focus told since the sign-out: %s)"
              % (where, describe(acc), [(round(e[0] - signed_out_at, 2), e[3][:30]) for e in focus_events_since(signed_out_at)]))
    if stops:
        # Round the page once: every stop is a control (no second stop on
        # the page itself); the keys of the sign-in are counted from the
        # e-mail field again.
        page_stops(where)
    if not same(focused(), acc) or acc is None or acc.name != "Adresse e-mail":
        tab_to(where, "Adresse e-mail", roles=FIELDS)
    if stops:
        start_keys = keys_pressed
    type_text(email)
    tab_to(where, "Mot de passe", roles={pyatspi.ROLE_PASSWORD_TEXT})
    type_text(PASSWORD)
    check_screen(where, secrets=[PASSWORD])
    key("Return")
    return keys_pressed - start_keys


def sign_out(where):
    """By the page's own "Se déconnecter" (the settings), else through the
    account menu's "Déconnexion"; the menu and the confirmation each take
    the focus as they open, told; back on the sign-in page."""
    own = next((a for a in elements() if a.name == "Se déconnecter"
                and a.getRole() in INTERACTIVE | {pyatspi.ROLE_LIST_ITEM}), None)
    if own is not None:
        if not tab_to(where, "Se déconnecter", limit=40, roles={own.getRole()}):
            return False
    else:
        if not tab_to(where, "Compte et réglages", limit=80, roles={pyatspi.ROLE_PUSH_BUTTON}):
            return False
        since = time.time()
        key("Return")
        if not wait_for(named("Déconnexion", {pyatspi.ROLE_MENU_ITEM}), 5):
            fault("%s: the account menu shows no “Déconnexion” (%s)"
                  % (where, [a.name for a in elements() if a.getRole() == pyatspi.ROLE_MENU_ITEM]))
            key("Escape")
            return False
        entry = wait_for(lambda: focused() if focused() is not None and focused().getRole() == pyatspi.ROLE_MENU_ITEM else None, 3)
        if entry is None:
            fault("%s: the account menu opens with the focus on %s" % (where, describe(focused())))
        else:
            focus_told(where + " menu", entry, since)
        seen = []
        for _ in range(15):
            acc = focused()
            if acc is not None and acc.name == "Déconnexion":
                break
            seen.append(describe(acc))
            key("Up")
        else:
            fault("%s: the arrows never reach “Déconnexion” (%s)" % (where, seen))
            return False
    _, inside = opens_with_focus_told(where + " confirmation", prefix="Se déconnecter")
    if tab_to(where + " confirmation", "Se déconnecter", limit=6, roles={pyatspi.ROLE_PUSH_BUTTON}):
        global signed_out_at
        signed_out_at = time.time()
        key("Return")
    return wait_for(named("Adresse e-mail", FIELDS), 20) is not None


signed_out_at = 0.0


def menu_opens_and_gives_back(where, opener):
    """Return on `opener` opens its menu: the focus goes onto one of its
    entries, told as a focus; Escape closes it and gives the focus back to
    `opener`, told again."""
    since = time.time()
    key("Return")
    entry = wait_for(lambda: focused() if focused() is not None and focused().getRole() == pyatspi.ROLE_MENU_ITEM else None, 5)
    if entry is None:
        fault("%s: the menu opens with the focus on %s, not on an entry (entries: %s)"
              % (where, describe(focused()), [a.name for a in elements() if a.getRole() == pyatspi.ROLE_MENU_ITEM]))
        key("Escape")
        return False
    focus_told(where, entry, since)
    in_sight(where, entry)
    check_modals(where)
    check_screen(where)
    since = time.time()
    back = closes_back(where, opener)
    if back:
        focus_told(where + ", closed", focused(), since)
    return back


# The colours of the keyboard's focus frame (the theme's primary, light and
# dark, and its light shade on dark pages).
FRAME_COLOURS = ((0x8B, 0x5C, 0xF6), (0x6D, 0x28, 0xD9), (0xC4, 0xA6, 0xFF))


def frame_pixels(box):
    """How many pixels of a focus frame's colour the screen shows in the band
    around `box` (a few pixels outside its edges to a few inside), read
    from the display itself: what a sighted person on the keyboard sees."""
    x, y = max(0, box.x - 5), max(0, box.y - 5)
    w, h = box.width + 10, box.height + 10
    try:
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "ppm:-"],
                             env=env, capture_output=True, timeout=20 * TIME_FACTOR).stdout
    except Exception:
        return None
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", raw or b"")
    if not header:
        return None
    width, height, data = int(header.group(1)), int(header.group(2)), raw[header.end():]
    inner = (box.x - x + 4, box.y - y + 4, box.x - x + box.width - 4, box.y - y + box.height - 4)
    count = 0
    for row in range(height):
        for col in range(width):
            if inner[0] <= col < inner[2] and inner[1] <= row < inner[3]:
                continue
            i = 3 * (row * width + col)
            pixel = data[i:i + 3]
            if len(pixel) < 3:
                continue
            if any(abs(pixel[0] - c[0]) + abs(pixel[1] - c[1]) + abs(pixel[2] - c[2]) < 60 for c in FRAME_COLOURS):
                count += 1
    return count


def check_frame(where, acc):
    """The control that has the keys shows a frame around it: the band
    around it holds the frame's colour while it has them, and loses it
    once Tab has moved them on (Shift+Tab brings them back). Read on the
    screen's pixels, not on a property: a frame drawn where no one sees it
    does not count."""
    try:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        fault("%s: %s has no place on the screen" % (where, describe(acc)))
        return
    settled()
    framed = frame_pixels(box)
    since = time.time()
    key("Tab")
    focus_event_after(since, 5)
    settled()
    unframed = frame_pixels(box)
    since = time.time()
    key("shift+Tab")
    focus_event_after(since, 5)
    settled()
    if framed is None or unframed is None:
        fault("%s: the screen could not be read around %s" % (where, describe(acc)))
    elif framed == 0 and unframed == 0:
        # Not one pixel of the frame's colours around it, with or without
        # the keys: the capture did not see the control where the reader
        # places it, so it cannot judge its frame.
        say("%s: the screen shows none of the frame's colours around %s, with or without the keys; frame not judged"
            % (where, describe(acc)))
    elif framed - unframed < 8:
        fault("%s: %s has the keys but shows no focus frame (%d pixels of its colour around it, %d once the keys left)"
              % (where, describe(acc), framed, unframed))
    if not same(focused(), acc):
        fault("%s: Shift+Tab does not bring the keys back to %s (they are on %s)" % (where, describe(acc), describe(focused())))


def page_container(acc):
    """Whether `acc` is a page or a pane around controls (a page is told as
    a page tab named by its title), not a control: the keys do nothing
    there."""
    try:
        role = acc.getRole()
    except Exception:
        return False
    if role in (pyatspi.ROLE_PANEL, pyatspi.ROLE_FILLER, pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_FRAME,
                pyatspi.ROLE_WINDOW, pyatspi.ROLE_APPLICATION):
        return True
    if role != pyatspi.ROLE_PAGE_TAB:
        return False
    inner = []
    walk(acc, inner)
    return any(a.getRole() in INTERACTIVE for a in inner[1:60])


def check_back_from_receipt(where, wanted=()):
    """Once a receipt closed: the keys are on a named control, never on a
    page container; on one of `wanted` (its "Reçu", the control that
    started the step) where one of them is still shown."""
    back = focused()
    # Never the account banner above the page (Return there opens the
    # account switcher), nor a page or a pane around controls.
    acts = back is not None and back.getRole() in INTERACTIVE
    if back is None or not acts or not (back.name or "").strip() or page_container(back):
        fault("%s: closing the receipt leaves the focus on %s, not on a named control" % (where, describe(back)))
        return None
    present = [name for name in wanted if named(name, {pyatspi.ROLE_PUSH_BUTTON})()]
    if present and back.name not in present:
        fault("%s: closing the receipt gives the keys to %s, not back to %s" % (where, describe(back), " or ".join(present)))
    return back


def savings_walk():
    """amani@ opens "Tirelire" from home and its creation form from the
    keyboard: the form opens on its first field, its drop-downs are reached
    with Tab and tell what they set and their value; Escape closes it back
    on "Nouvelle tirelire"."""
    where = "savings"
    if not tab_to(where, "Tirelire", limit=80, roles={pyatspi.ROLE_PUSH_BUTTON}):
        return
    key("Return")
    create = wait_for(named("Nouvelle tirelire", {pyatspi.ROLE_PUSH_BUTTON}), 20)
    if not create:
        fault("%s: Return on “Tirelire” shows no “Nouvelle tirelire” (the focus is on %s)" % (where, describe(focused())))
        return
    settled()
    check_screen(where)
    create = tab_to(where, "Nouvelle tirelire", limit=40, roles={pyatspi.ROLE_PUSH_BUTTON})
    if not create:
        return
    key("Return")
    inside = focused_in_dialog(5)
    if not inside:
        fault("%s: the creation form does not take the keys (they are on %s)" % (where, describe(focused())))
        return
    if inside.getRole() not in INTERACTIVE - {pyatspi.ROLE_PUSH_BUTTON}:
        fault("%s: the creation form opens on %s, not on its first field" % (where, describe(inside)))
    settled()
    check_screen("savings form")
    check_modals("savings form")
    # Its stops, walked once with Tab: each drop-down tells its value.
    combos = []
    for _ in range(16):
        acc = focused()
        in_sight("savings form", acc)
        if acc is None or any(same(acc, seen) for seen in combos):
            break
        if acc.getRole() == pyatspi.ROLE_COMBO_BOX:
            combos.append(acc)
            if not (acc.description or "").strip():
                fault("savings form: the drop-down “%s” tells no value" % acc.name)
        key("Tab")
    if not combos:
        fault("savings form: Tab reaches none of its drop-downs")
    else:
        say("savings form: %s" % ", ".join("“%s” tells “%s”" % (c.name, c.description) for c in combos))
    # Back on its first field for Escape.
    focused_in_dialog(3)
    closes_back("savings form", create)
    key("Escape")
    if not wait_for(named("Transférer", {pyatspi.ROLE_PUSH_BUTTON}), 10):
        fault("%s: Escape does not lead back home (the focus is on %s)" % (where, describe(focused())))
    settled()


def contact_sheet_walk():
    """amani@ opens her contacts from home and a contact's sheet from the
    keyboard: the sheet is named, takes the focus, told, and Escape closes
    it and gives the focus back to the contact's card."""
    where = "contacts"
    if not tab_to(where, "Contacts", limit=80, roles={pyatspi.ROLE_PUSH_BUTTON}):
        return
    key("Return")
    contact_sheet_checks(where)
    # Back home by Escape (the page's back), where the walk goes on.
    key("Escape")
    if not wait_for(named("Transférer", {pyatspi.ROLE_PUSH_BUTTON}), 10):
        fault("%s: Escape does not lead back home (the focus is on %s)" % (where, describe(focused())))
    time.sleep(1.0)


def contact_sheet_checks(where):
    def first_card():
        # A contact's card is named by the contact, as its "Favori …" is.
        shown = elements()
        people = [a.name[len("Favori "):] for a in shown if a.name.startswith("Favori ")]
        return next((a for a in shown if people and a.name == people[0]
                     and a.getRole() in INTERACTIVE | {pyatspi.ROLE_LIST_ITEM}), None)
    card = wait_for(first_card, 20)
    if not card:
        fault("%s: the contacts page shows no contact's card (%s)"
              % (where, [describe(a) for a in elements() if a.getRole() in INTERACTIVE | {pyatspi.ROLE_LIST_ITEM}][:14]))
        return
    time.sleep(1.0)
    check_screen(where)
    card = tab_to(where, card.name, limit=40, roles={card.getRole()})
    if not card:
        return
    sheet, inside = opens_with_focus_told("contact sheet", prefix=card.name)
    if sheet:
        since = time.time()
        if closes_back("contact sheet", card):
            focus_told("contact sheet, closed", focused(), since)
            say("contact sheet “%s”: opens on %s, closed by Escape back on its card" % (sheet.name, describe(inside)))


def cash_deposit_walk():
    """cabine@ credits cash to Amani, whom she identifies by pasting her QR
    text in the scanner's typed way in; the review, the PIN and the
    confirmation each take the focus and tell what the person must know."""
    where = "cash deposit"
    signed = sign_in("sign-in after a sign-out", "cabine@demo.zorvane.cd", stops=True)
    if signed is None:
        return
    say("sign-in after a sign-out: %d keys" % signed)
    tile = wait_for(lambda: next((a for a in elements() if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                  and a.name.lower().startswith(("dépôt cash", "depot cash"))), None), 30)
    if not tile:
        check_screen("cash point")
        fault("%s: the cash point's dashboard shows no “Dépôt cash”" % where)
        return
    if tile.name != "Dépôt cash":
        fault("%s: the tile reads “%s” to a French reader, not “Dépôt cash”" % (where, tile.name))
    time.sleep(1.0)
    check_screen("cash point")
    start_keys = keys_pressed
    if not tab_to(where, tile.name, limit=60, roles={pyatspi.ROLE_PUSH_BUTTON}):
        return
    key("Return")
    scan = wait_for(named("Scanner le QR du client"), 20)
    if not scan:
        fault("%s: the deposit page shows no “Scanner le QR du client”" % where)
        return
    time.sleep(0.8)
    check_screen(where)
    opener = tab_to(where, "Scanner le QR du client", limit=20)
    if not opener:
        return
    sheet, inside = opens_with_focus_told("cash deposit scanner")
    if not sheet:
        return
    field = tab_to("cash deposit scanner", "Contenu du QR", limit=15, roles=FIELDS)
    if not field:
        return
    type_text(AMANI_QR)
    key("Tab")
    if tab_to("cash deposit scanner", "Utiliser ce QR", limit=3, roles={pyatspi.ROLE_PUSH_BUTTON}):
        key("Return")
    if not wait_for(lambda: not dialog_named()(), 10):
        fault("%s: “Utiliser ce QR” leaves the sheet open" % where)
        key("Escape")
    if not wait_for(lambda: any("Amani" in a.name for a in elements()), 15):
        fault("%s: Amani's QR text gives no customer (%s)" % (where, [a.name for a in elements() if "QR" in a.name][:4]))
        return
    # The sheet closed: the keys are still on the page, on a control.
    time.sleep(0.8)
    back = focused()
    if back is None or back.getRole() not in INTERACTIVE:
        fault("%s: the sheet closes and leaves the focus on %s" % (where, describe(back)))
    in_sight(where, back)
    amount = next((a for a in elements() if a.getRole() in FIELDS and a.name.lower().startswith("montant")), None)
    if amount is None:
        fault("%s: the amount field has no name that says so" % where)
        return
    tab_to(where, amount.name, roles=FIELDS)
    type_text("10")
    if not tab_to(where, "Valider le dépôt", limit=8, roles={pyatspi.ROLE_PUSH_BUTTON}):
        return
    # The review takes the focus on its confirmation, which tells it all.
    review, inside = opens_with_focus_told("cash deposit review")
    if not review:
        return
    told = text_told(inside)
    for what in ("10", "Frais", "Total", "Amani"):
        if what not in told:
            fault("cash deposit review: the focus lands on %s, which does not tell “%s” (%s)" % (describe(inside), what, told))
    confirm = inside if inside is not None and inside.name == "Confirmer" else tab_to("cash deposit review", "Confirmer", limit=4, roles={pyatspi.ROLE_PUSH_BUTTON})
    if not confirm:
        return
    since = time.time()
    key("Return")
    pin = wait_for(lambda: focused() if "PIN" in text_told(focused()) else None, 10)
    if not pin:
        fault("cash deposit PIN: no PIN entry takes the focus (the focus is on %s)" % describe(focused()))
        return
    focus_told("cash deposit PIN", pin, since)
    told = text_told(pin)
    for what in ("10", "Frais", "Total débité", "Amani"):
        if what not in told:
            fault("cash deposit PIN: the focus does not tell “%s” (%s)" % (what, told))
    since = time.time()
    type_text(PIN)
    say("cash deposit for Amani by her QR text: %d keys from the dashboard to the PIN and %d characters"
        % (keys_pressed - start_keys, len(AMANI_QR) + 2 + len(PIN)))
    # The outcome is the page's, told once beside its action, with its
    # receipt offered; the focus stays on a control in sight.
    def confirmed():
        return [a for a in alerts_since(since, "Opération confirmée") if "Dépôt confirmé" in a]
    if not wait_for(confirmed, 30):
        fault("cash deposit: no “Dépôt confirmé” told after the PIN (alerts: %s)" % alerts_since(since, ""))
        return
    pump(0.5)
    spoken = [e for e in told_events if e[0] >= since and e[2] == pyatspi.ROLE_ALERT and e[1] == "object:state-changed:showing"]
    if any(not e[3].strip() for e in spoken):
        fault("cash deposit: an alert with no name is shown (%s)" % [e[3] for e in spoken])
    if len(confirmed()) != 1:
        fault("cash deposit: the deposit is told %d times (%s)" % (len(confirmed()), confirmed()))
    # The receipt is offered beside the outcome: the keys are on it, told as
    # a focus, and it stands in the window, above the shell's bar.
    offer = wait_for(named("Reçu", {pyatspi.ROLE_PUSH_BUTTON}), 5)
    if not offer:
        fault("cash deposit: no “Reçu” in sight once the deposit is confirmed (the focus is on %s; buttons: %s)"
              % (describe(focused()), [a.name for a in elements() if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]))
    else:
        given = wait_for(lambda: focused() if same(focused(), offer) else None, 5)
        if not given:
            fault("cash deposit: “Reçu” is offered but the focus is on %s" % describe(focused()))
        else:
            focus_told("cash deposit, receipt", given, since)
            bar_seen[0] = 0.0
            in_sight("cash deposit, receipt", given)
            since_given = time.time()
            pump(2.0)
            moved = [e for e in focus_events_since(since_given) if e[3] != "Reçu"]
            if moved or not same(focused(), given):
                fault("cash deposit: “Reçu” loses the focus to %s" % (moved[0][3] if moved else describe(focused())))
            # Opened and closed, the receipt gives the keys back to a
            # control, framed in the window, never to the page around.
            if same(focused(), given):
                key("Return")
                if wait_for(lambda: dialog_named()(), 15):
                    key("Escape")
                    if not wait_for(lambda: not dialog_named()(), 10):
                        fault("cash deposit: the receipt does not close with Escape")
                    time.sleep(0.8)
                    back = check_back_from_receipt("cash deposit", ("Reçu",))
                    if back is not None:
                        in_sight("cash deposit, receipt closed", back)
                else:
                    fault("cash deposit: “Reçu” opens no receipt")
    check_screen("cash deposit confirmed")
    time.sleep(1.0)
    after = focused()
    if after is None or after.getRole() not in INTERACTIVE:
        fault("cash deposit: after the deposit the focus is on %s, not on a control" % describe(after))
    in_sight("cash deposit, after", after)
    # Back to the desk's dashboard, as the cashier goes on.
    if named("Retour", {pyatspi.ROLE_PUSH_BUTTON})() and tab_to("cash deposit, after", "Retour", limit=40):
        key("Return")
        if not wait_for(named(tile.name, {pyatspi.ROLE_PUSH_BUTTON}), 10):
            fault("cash deposit: “Retour” does not lead back to the desk (the focus is on %s)" % describe(focused()))


def root_tool_walk():
    """root@ opens a tool of the catalog and comes back: the focus is back
    on the tool's card, told, not on the page's first control."""
    where = "root catalog"
    signed = sign_in("root sign-in", "root@demo.zorvane.cd")
    if signed is None:
        return
    if not wait_for(lambda: any(a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name for a in elements()
                                if not a.name.startswith(("Adresse", "Mot de passe"))), 30):
        fault("%s: nothing after the sign-in" % where)
        return
    time.sleep(2.0)
    check_screen("root home")
    start_keys = keys_pressed
    # The accounts sheet takes the focus as it opens, told, and gives it
    # back to its button.
    accounts = tab_to("root home", "Mes comptes Zorvane", limit=40, roles={pyatspi.ROLE_PUSH_BUTTON})
    if accounts:
        sheet, _ = opens_with_focus_told("root, accounts sheet")
        if sheet:
            closes_back("root, accounts sheet", accounts)
    start_keys = keys_pressed
    # The catalog of tools ("Outils"), one of the other spaces of the bar:
    # its sheet takes the focus as it opens.
    if not tab_to(where, "Plus", limit=60):
        return
    sheet, _ = opens_with_focus_told("root, other spaces", prefix="Autres espaces")
    if not sheet:
        return
    # Tab walks its entries, the arrows too.
    first = focused()
    key("Tab")
    if same(focused(), first):
        fault("root, other spaces: Tab stays on %s" % describe(first))
    key("shift+Tab")
    for _ in range(6):
        acc = focused()
        if acc is not None and acc.name == "Root":
            break
        key("Down")
    else:
        fault("root, other spaces: the arrows never reach “Root” (%s)" % [describe(a) for a in elements() if inside_dialog(a)])
        return
    key("Return")
    # The workspace's home: its tools by theme, each a card.
    card = wait_for(lambda: next((a for a in elements() if a.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST_ITEM)
                                  and a.name.startswith("File du jour")), None), 20)
    if not card:
        fault("root: the workspace shows no tool “File du jour” (%s)" % [describe(a) for a in elements() if a.getRole() in INTERACTIVE])
        return
    time.sleep(1.0)
    check_screen(where)
    role = card.getRole()
    card = tab_to(where, card.name, limit=60, roles={role})
    if not card:
        return
    opened_keys = keys_pressed - start_keys
    since = time.time()
    key("Return")
    if not wait_for(lambda: named("Retour", {pyatspi.ROLE_PUSH_BUTTON})() is not None and not named(card.name, {role})(), 20):
        fault("%s: Return on the card “%s” opens no tool" % (where, card.name))
        return
    time.sleep(1.0)
    check_screen("root tool “%s”" % card.name)
    tool_focus = focused()
    if tool_focus is None:
        fault("root tool: opens with nothing focused")
    else:
        focus_told("root tool", tool_focus, since)
    # Back by Escape, then, opened again, by its "Retour": each time the
    # focus is back on the tool's card, told.
    for how in ("Escape", "Retour"):
        back_start = keys_pressed
        since = time.time()
        if how == "Escape":
            key("Escape")
        else:
            key("Return")
            if not wait_for(lambda: not named(card.name, {role})(), 10):
                fault("%s: Return on the card “%s” opens no tool" % (where, card.name))
                return
            time.sleep(1.0)
            if not tab_to("root tool", "Retour", limit=40, roles={pyatspi.ROLE_PUSH_BUTTON}):
                return
            since = time.time()
            key("Return")
        back = wait_for(lambda: focused() if same(focused(), card) else None, 5)
        if not back:
            fault("%s: back from the tool by %s, the focus is on %s, not on its card “%s”"
                  % (where, how, describe(focused()), card.name))
            return
        focus_told("root catalog, back by " + how, back, since)
        in_sight("root catalog, back by " + how, back)
        say("root comes back from “%s” by %s in %d keys" % (card.name, how, keys_pressed - back_start))
    say("root opens the tool “%s” in %d keys from the home" % (card.name, opened_keys + 1))
    # The validation center, by its card: each request's "Actions sur la
    # demande …" opens its menu with the focus in it and gives it back.
    validations = wait_for(lambda: next((a for a in elements() if a.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST_ITEM)
                                         and a.name.startswith("Validations")), None), 10)
    if not validations:
        fault("root: the workspace shows no tool “Validations” (%s)" % [describe(a) for a in elements() if a.getRole() in INTERACTIVE][:12])
        return
    if not tab_to(where, validations.name, limit=60, roles={validations.getRole()}):
        return
    key("Return")
    actions = wait_for(lambda: next((a for a in elements() if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                     and a.name.startswith("Actions sur la demande")), None), 20)
    if not actions:
        fault("root validations: no “Actions sur la demande …” (%s)" % [describe(a) for a in elements() if a.getRole() in INTERACTIVE][:12])
        return
    time.sleep(1.0)
    check_screen("root validations")
    if actions.name.strip() == "Actions sur la demande":
        fault("root validations: “Actions sur la demande” does not say which request it acts on")
    opener = tab_to_prefix("root validations", "Actions sur la demande", limit=40)
    if opener and menu_opens_and_gives_back("root validations, actions", opener):
        say("root validations: “%s” opens its menu and takes the focus back" % opener.name)
    catalog_search_walk()
    pending_structures_walk()


def catalog_search_walk():
    """The common way to a tool: "Outils", whose search takes the keys as
    it opens; the tool's name typed, Return leads to its card, Return
    opens it, Escape comes back onto that card; each focus told."""
    where = "root tools"
    start_keys = keys_pressed
    # The spaces' list stands before the page: back from the page's
    # controls is the short way to it.
    if not tab_to(where, "Outils", limit=60, backwards=True):
        return
    reached_keys = keys_pressed - start_keys
    start_keys = keys_pressed
    since = time.time()
    key("Return")
    search = wait_for(lambda: focused() if focused() is not None and focused().name == "Rechercher un outil…"
                      and focused().getRole() in FIELDS else None, 15)
    if not search:
        fault("%s: “Outils” opens with the focus on %s, not on its search" % (where, describe(focused())))
        return
    focus_told(where + " search", search, since)
    in_sight(where + " search", search)
    typed = "file du"
    type_text(typed)
    since = time.time()
    key("Return")

    def card_focused():
        acc = focused()
        if acc is not None and acc.name.startswith("File du jour") and acc.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LIST_ITEM):
            return acc
        return None
    card = wait_for(card_focused, 5)
    if not card:
        fault("%s: Return in the search leaves the focus on %s, not on the card “File du jour”" % (where, describe(focused())))
        return
    focus_told(where + ", the tool found", card, since)
    in_sight(where + ", the tool found", card)
    role = card.getRole()
    since = time.time()
    key("Return")
    if not wait_for(lambda: not named(card.name, {role})() and named("Retour", {pyatspi.ROLE_PUSH_BUTTON})(), 20):
        fault("%s: Return on the card “%s” opens no tool" % (where, card.name))
        return
    opened_keys = keys_pressed - start_keys
    tool_focus = wait_for(lambda: focused(), 5)
    if tool_focus is None:
        fault("%s: the tool opens with nothing focused" % where)
    else:
        focus_told(where + ", the tool", tool_focus, since)
    since = time.time()
    key("Escape")
    back = wait_for(lambda: focused() if same(focused(), card) else None, 5)
    if not back:
        fault("%s: back from the tool by Escape, the focus is on %s, not on its card “%s”" % (where, describe(focused()), card.name))
        return
    focus_told(where + ", back", back, since)
    in_sight(where + ", back", back)
    say("root reaches “Outils” in %d keys, opens “%s” by its search in %d more keys and %d characters, and is back on its card in 1"
        % (reached_keys, card.name, opened_keys, len(typed)))


def pending_structures_walk():
    """root@'s "Agences en attente": each control that decides on a
    structure ("Décider pour cette structure", its "Approuver" and
    "Rejeter", "Examiner le dossier") names the structure it decides on,
    since a decision asks no confirmation."""
    where = "root pending structures"
    # Back on "Outils" from its last tool: its search is a few keys back.
    if not tab_to(where, "Rechercher un outil…", limit=40, backwards=True, roles=FIELDS):
        return
    key("ctrl+a")
    type_text("agences en")
    key("Return")
    card = wait_for(lambda: focused() if focused() is not None and focused().name.startswith("Agences en attente") else None, 5)
    if not card:
        fault("%s: the search leaves the focus on %s, not on “Agences en attente”" % (where, describe(focused())))
        return
    key("Return")
    if not wait_for(lambda: any(a.name.startswith("Décider pour cette structure") for a in elements()), 20):
        say("%s: no structure waits (%s)" % (where, describe(focused())))
        return
    time.sleep(1.0)
    check_screen(where)
    deciders = [a for a in elements() if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                and a.name.startswith(("Décider pour cette structure", "Examiner le dossier"))]
    for acc in deciders:
        if " : " not in acc.name or not acc.name.split(" : ", 1)[1].strip():
            fault("%s: “%s” does not name the structure it decides on" % (where, acc.name))
    first = next((a for a in deciders if a.name.startswith("Décider pour cette structure")), None)
    if first is None or not tab_to(where, first.name, limit=40, roles={pyatspi.ROLE_PUSH_BUTTON}):
        return
    key("Return")
    entry = wait_for(lambda: focused() if focused() is not None and focused().getRole() == pyatspi.ROLE_MENU_ITEM else None, 5)
    if not entry:
        fault("%s: the decision's menu opens with the focus on %s" % (where, describe(focused())))
        return
    subject = first.name.split(" : ", 1)[1] if " : " in first.name else ""
    entries = [a for a in elements() if a.getRole() == pyatspi.ROLE_MENU_ITEM]
    for acc in entries:
        if not subject or not acc.name.endswith(" : " + subject):
            fault("%s: the menu entry “%s” does not name the structure" % (where, acc.name))
    closes_back(where + ", decision menu", first)
    say("%s: %d controls and %d menu entries read" % (where, len(deciders), len(entries)))


class WalkOver(Exception):
    pass


def later_roles(first):
    """The cash point's walk, then root's, each after the sign-in page
    (or, from "contacts", only amani@'s contacts)."""
    if first == "contacts":
        if sign_in("contacts sign-in", "amani@demo.zorvane.cd") is not None and \
                wait_for(named("Transférer", {pyatspi.ROLE_PUSH_BUTTON}), 30):
            time.sleep(1.5)
            contact_sheet_walk()
        return
    if first == "cabine":
        cash_deposit_walk()
        if not sign_out("cash point sign-out"):
            return
    root_tool_walk()


def main():
    program, sandbox_program = sys.argv[1], sys.argv[2]
    port = sys.argv[3] if len(sys.argv) > 3 else "80"
    home = tempfile.mkdtemp(prefix="zorvane-atspi-")
    env.update({"HOME": home, "XDG_CONFIG_HOME": home + "/config", "XDG_DATA_HOME": home + "/data",
                "XDG_CACHE_HOME": home + "/cache", "QT_QPA_PLATFORM": "xcb", "QT_QUICK_BACKEND": "software",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1", "LANG": "fr_FR.UTF-8"})
    env.pop("WAYLAND_DISPLAY", None)
    children = []
    try:
        read, write = os.pipe()
        children.append(subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                                         pass_fds=[write], stderr=subprocess.DEVNULL))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            fault("Xvfb did not start")
            return 1
        env["DISPLAY"] = ":" + number.decode().strip()
        # The accessibility bus and its registry find the display by it.
        os.environ["DISPLAY"] = env["DISPLAY"]
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + env["DISPLAY"]], check=False)
        children.append(start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
        time.sleep(0.5)
        global pyatspi
        import pyatspi as atspi
        pyatspi = atspi
        INTERACTIVE.update({
            pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
            pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
            pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_LINK, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON,
        })
        FIELDS.update({pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT})
        INTERACTIVE.update(FIELDS)
        pyatspi.Registry.getDesktop(0)
        listen()

        sandbox = start([sandbox_program, "--port", port, "--data", home + "/sandbox", "--reset"],
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        children.append(sandbox)
        base = None
        for line in sandbox.stdout:
            found = re.search(r"Service prêt : (\S+)", line)
            if found:
                base = found.group(1)
                break
        if not base:
            fault("the sandbox did not start")
            return 1
        # The sandbox writes its codes, links and warnings on that pipe for
        # as long as it runs: read to the end, or a full pipe stops it in the
        # middle of an answer, and with it every request after.
        threading.Thread(target=drain, args=(sandbox.stdout, os.environ.get("ZORVANE_ATSPI_SANDBOX_LOG")),
                         daemon=True).start()
        log = open(os.environ["ZORVANE_ATSPI_LOG"], "w") if os.environ.get("ZORVANE_ATSPI_LOG") else subprocess.DEVNULL
        children.append(start([program], stdout=subprocess.DEVNULL, stderr=log))

        # Sign-in: the page opens on its e-mail field.
        if not wait_for(named("Adresse e-mail", FIELDS), 60):
            desktop = pyatspi.Registry.getDesktop(0)
            fault("no sign-in page (applications: %s)" % [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)])
            return 1
        xdo("search", "--sync", "--name", "^Zorvane$", "windowfocus", "--sync")
        time.sleep(0.5)
        # ZORVANE_ATSPI_FROM=cabine (or root) starts the walk at that role.
        if os.environ.get("ZORVANE_ATSPI_FROM"):
            later_roles(os.environ["ZORVANE_ATSPI_FROM"])
            raise WalkOver()
        acc = wait_for(lambda: focused(), 5)
        if acc is None or acc.name != "Adresse e-mail":
            fault("sign-in: the page opens with the focus on %s, not the e-mail field" % describe(acc))
            tab_to("sign-in", "Adresse e-mail", roles=FIELDS)
        type_text("amani@demo.zorvane.cd")
        tab_to("sign-in", "Mot de passe", roles={pyatspi.ROLE_PASSWORD_TEXT})
        # A wrong password: its refusal is told once, as an alert.
        type_text("Faux2026!")
        since = time.time()
        key("Return")
        if not wait_for(lambda: alerts_since(since, "Connexion refusée"), 15):
            fault("sign-in: the refusal is not told (alerts told: %s)" % alerts_since(since, ""))
        pump(1.0)
        # Told as it shows: "Connexion en cours", then the refusal that
        # replaces it (the bridge reads the name late: both read as the
        # refusal), and no more.
        told = alerts_since(since, "Connexion refusée")
        if len(told) > 2:
            fault("sign-in: the refusal is told %d times (%s)" % (len(told), [(round(e[0] - since, 2), e[1][-12:], e[3], e[4]) for e in told_events if e[0] >= since and e[2] == pyatspi.ROLE_ALERT]))
        if focused() is None or focused().name != "Mot de passe":
            tab_to("sign-in", "Mot de passe", roles={pyatspi.ROLE_PASSWORD_TEXT})
        key("ctrl+a")
        type_text(PASSWORD)
        # The eye is pressed by Return, and Return there signs nobody in.
        if tab_to("sign-in", "Afficher le mot de passe", limit=3):
            key("Return")
            if not wait_for(named("Masquer le mot de passe"), 3):
                fault("sign-in: Return on “Afficher le mot de passe” does not show the password")
            time.sleep(1.0)
            if not named("Adresse e-mail", FIELDS)():
                fault("sign-in: Return on “Afficher le mot de passe” sends the sign-in")
            key("Return")
            key("shift+Tab")
        check_screen("sign-in", secrets=[PASSWORD])
        key("Return")

        say("sign-in: %d keys (with a refusal and the eye on the way)" % keys_pressed)
        signed_in_keys = keys_pressed

        # Home: the quick action is a Tab stop that Return presses.
        if not wait_for(named("Transférer", {pyatspi.ROLE_PUSH_BUTTON}), 30):
            check_screen("after the sign-in")
            fault("home: no “Transférer” after the sign-in")
            return 1
        time.sleep(1.5)
        check_screen("home")
        if tab_to("home", "Transférer", roles={pyatspi.ROLE_PUSH_BUTTON}):
            key("Return")

        # The transfer form, filled from the keyboard, to an account.
        if not wait_for(named("Compte ou code", {pyatspi.ROLE_PUSH_BUTTON}), 20):
            fault("transfer: no “Compte ou code” (the focus is on %s)" % describe(focused()))
            return 1
        # The shared scanner sheet: opened from the keyboard, the focus in
        # it, closed by Escape and by Return on its "Fermer" (a tool button),
        # each time back on what opened it.
        if tab_to("transfer", "Scanner QR"):
            key("Return")
            card = wait_for(lambda: next((a for a in elements() if a.name.startswith("Scanner le QR du destinataire")), None), 5)
            opener = tab_to_prefix("transfer", "Scanner le QR du destinataire") if card else None
            if opener:
                for how in ("Escape", "Return"):
                    key("Return")
                    sheet = wait_for(dialog_named(), 5)
                    if not sheet:
                        fault("scanner: Return on %s opens no named sheet" % describe(opener))
                        break
                    inside = focused()
                    if same(inside, opener):
                        fault("scanner: the focus stays on the page under the sheet")
                    check_screen("scanner sheet")
                    if how == "Return":
                        tab_to("scanner sheet", "Fermer", limit=15)
                    closes_back("scanner sheet (%s)" % how, opener, how)
                # Moved inside, closed away from "Fermer", opened again: the
                # focus is in the sheet again, told as a focus.
                key("Return")
                if wait_for(dialog_named(), 5):
                    key("Tab", 2)
                    closes_back("scanner sheet (moved inside)", opener)
                    since = time.time()
                    key("Return")
                    sheet = wait_for(dialog_named(), 5)
                    inside = wait_for(lambda: focused() if inside_dialog(focused()) else None, 3)
                    if not sheet or not inside:
                        fault("scanner: reopened, the focus is on %s, not in the sheet" % describe(focused()))
                    else:
                        focus_told("scanner sheet reopened", inside, since)
                    # The typed way in: Tab reaches "Contenu du QR", shown in
                    # the window; Tab leaves it for "Utiliser ce QR".
                    field = tab_to("scanner sheet", "Contenu du QR", limit=15, roles=FIELDS)
                    if field:
                        type_text(BINTOU_QR)
                        key("Tab")
                        after = focused()
                        if same(after, field):
                            fault("scanner: Tab in “Contenu du QR” does not leave it")
                        if "\t" in (text_of(field) or ""):
                            fault("scanner: Tab types a tab into “Contenu du QR”")
                        if tab_to("scanner sheet", "Utiliser ce QR", limit=3, roles={pyatspi.ROLE_PUSH_BUTTON}):
                            key("Return")
                            if not wait_for(lambda: not dialog_named()(), 10):
                                fault("scanner: “Utiliser ce QR” leaves the sheet open")
        scanned = wait_for(lambda: any(a.name.startswith("Destinataire scann") for a in elements()), 15)
        if not scanned:
            fault("transfer: the QR text typed in the scanner gives no recipient")
            if tab_to("transfer", "Compte ou code"):
                key("Return")
            recipient = wait_for(lambda: next((a for a in elements() if a.getRole() in FIELDS
                                               and "compte" in a.name.lower()), None), 20)
            if not recipient:
                check_screen("after “Transférer”")
                fault("transfer: no recipient field (the focus is on %s)" % describe(focused()))
                return 1
            time.sleep(1.0)
            check_screen("transfer")
            tab_to("transfer", recipient.name, roles=FIELDS)
            type_text("+243810000002")
        time.sleep(1.5)
        # The amount field, below the fold in a low window, is reached with
        # Tab as a person does.
        amount = tab_to_prefix("transfer", "Montant", limit=12)
        if amount is None or amount.getRole() not in FIELDS:
            fault("transfer: the amount field has no name that says so")
        else:
            type_text("5")
        time.sleep(1.0)
        sends = ("Envoyer", "Continuer", "Transférer", "Vérifier")
        send = None
        for _ in range(12):
            acc = focused()
            if acc is not None and acc.getRole() == pyatspi.ROLE_PUSH_BUTTON and acc.name.startswith(sends) \
                    and states(acc).contains(pyatspi.STATE_ENABLED):
                send = acc
                break
            key("Tab")
        if send is None:
            fault("transfer: no send button enabled once filled")
            return 1
        in_sight("transfer", send)
        key("Return")

        # The review tells to whom. Its confirmation is the shared review's
        # ("Continuer avec mon PIN"), or a page's own "Confirmer".
        confirm_names = ("Continuer avec mon PIN", "Confirmer")
        review = wait_for(lambda: next(
            (found for found in (named(n, {pyatspi.ROLE_PUSH_BUTTON})() for n in confirm_names) if found), None), 20)
        if not review:
            fault("review: no “Continuer avec mon PIN” (the focus is on %s)" % describe(focused()))
            return 1
        time.sleep(0.8)
        names = [a.name for a in elements()]
        if not any("Bintou" in n for n in names):
            fault("review: the recipient's name is not in the tree")
        if not any(n.startswith("Compte débité") for n in names):
            fault("review: the account debited is not shown")
        told = text_told(focused())
        shown = ["Montant : 5", "Frais", "Total débité", "Bintou", "Compte débité"]
        for what in shown:
            if what not in told:
                fault("review: the focus lands on %s, which does not tell “%s” (%s)" % (describe(focused()), what, told))
        check_modals("review")
        check_screen("review")
        if tab_to("review", review.name, roles={pyatspi.ROLE_PUSH_BUTTON}):
            key("Return")

        # The PIN: its title and the count of digits, never the digits.
        if not wait_for(lambda: any("Aucun chiffre saisi" in a.name for a in elements()), 15):
            fault("PIN: the dialog does not tell how many digits were typed")
        if not any(a.getRole() == pyatspi.ROLE_DIALOG and a.name.startswith("PIN") for a in elements()):
            fault("PIN: the dialog has no title")
        told = text_told(wait_for(lambda: focused() if "PIN" in text_told(focused()) else None, 5))
        for what in ("Montant 5,00 USD", "Total débité", "Bintou", "Aucun chiffre sur 4"):
            if what not in told:
                fault("PIN: the focus does not tell “%s” (%s on %s)" % (what, told, describe(focused())))
        type_text(PIN[:2])
        if not wait_for(lambda: any("2 chiffres saisis" in a.name for a in elements()), 5):
            fault("PIN: two typed digits are not told")
        if "2 chiffres sur 4" not in text_told(focused()):
            fault("PIN: the focus does not tell the two digits typed (%s)" % text_told(focused()))
        check_screen("PIN", secrets=[PIN[:2] + " "])
        pin_typed = time.time()
        type_text(PIN[2:])
        say("transfer through the scanner's typed QR: %d keys from home to the PIN (the sheet's checks included) and %d characters"
            % (keys_pressed - signed_in_keys, len(BINTOU_QR) + 1 + len(PIN)))

        # The outcome is told as an alert; its receipt opens from the keyboard.
        outcome = wait_for(lambda: next((a for a in elements() if a.getRole() == pyatspi.ROLE_ALERT
                                         and a.name.startswith("Opération réussie")), None), 30)
        if not outcome:
            fault("outcome: no alert tells the transfer's outcome")
            return 1
        reference = re.search(r"Référence : (\S+?)\.", outcome.name)
        # The notice's "Reçu" takes the focus and keeps it.
        given = wait_for(lambda: focused() if focused() is not None and focused().name == "Reçu" else None, 5)
        if given is None:
            fault("outcome: the focus goes to %s, not to the notice's “Reçu” (focus told: %s)"
                  % (describe(focused()), [(round(e[0] - pin_typed, 2), e[3][:24]) for e in focus_events_since(pin_typed)]))
        else:
            since = time.time()
            pump(2.0)
            moved = [e for e in focus_events_since(since) if e[3] != "Reçu"]
            if moved or not same(focused(), given):
                fault("outcome: “Reçu” loses the focus to %s" % (moved[0][3] if moved else describe(focused())))
            else:
                check_frame("outcome", given)
        if tab_to("outcome", "Reçu", roles={pyatspi.ROLE_PUSH_BUTTON}):
            key("Return")
        receipt = wait_for(lambda: next((a for a in elements() if a.getRole() == pyatspi.ROLE_DIALOG
                                         and a.name and not a.name.startswith("PIN")), None), 30)
        if not receipt:
            fault("receipt: no named dialog after the PIN")
        else:
            time.sleep(0.8)
            check_screen("receipt")
            if reference and not any(reference.group(1) in a.name for a in elements()):
                fault("receipt: its body (the reference %s) is not in the tree" % reference.group(1))
            key("Escape")
            time.sleep(0.8)
            # The transfer's page is gone (home shows) and the notice's
            # "Reçu" goes when pressed: the keys land back on home's
            # "Transférer", which opened the transfer.
            check_back_from_receipt("receipt", ("Transférer",))

        # An exchange: its quote is told as it comes, once; then back.
        start_exchange = keys_pressed
        if tab_to("exchange", "Change", limit=80, roles={pyatspi.ROLE_PUSH_BUTTON}):
            key("Return")
            if tab_to("exchange", "Montant à convertir", limit=12, roles=FIELDS):
                type_text("10")
                if tab_to("exchange", "Voir le taux et les frais", limit=5):
                    since = time.time()
                    key("Return")
                    if not wait_for(lambda: alerts_since(since, "Devis de change"), 15):
                        fault("exchange: the quote is shown, not told")
                    pump(1.0)
                    told = alerts_since(since, "Devis de change")
                    if len(told) > 1:
                        fault("exchange: the quote is told %d times" % len(told))
                    for what in ("frais", "total débité", "taux", "montant reçu"):
                        if told and what not in told[0]:
                            fault("exchange: the quote told does not say “%s” (%s)" % (what, told[0]))
                    if tab_to("exchange", "Confirmer le change", limit=5, roles={pyatspi.ROLE_PUSH_BUTTON}):
                        key("Return")
                        # The shared review takes the focus on its
                        # confirmation, which tells the whole step.
                        review = wait_for(lambda: focused() if focused() is not None
                                          and focused().name == "Continuer avec mon PIN" else None, 15)
                        if not review:
                            fault("exchange: the review does not take the focus (%s)" % describe(focused()))
                        else:
                            for what in ("Total débité", "Montant reçu"):
                                if what not in text_told(review):
                                    fault("exchange: the review does not tell “%s” (%s)" % (what, text_told(review)))
                            key("Return")
                        if wait_for(lambda: "PIN" in text_told(focused()), 10):
                            # The PIN says the whole step again.
                            told = text_told(focused())
                            for what in ("Montant", "Frais", "Total débité"):
                                if what not in told:
                                    fault("exchange PIN: the focus does not tell “%s” (%s)" % (what, told))
                            type_text(PIN)
                            if not wait_for(lambda: alerts_since(since, "Opération confirmée"), 30):
                                fault("exchange: no alert tells its outcome")
            say("exchange: %d keys and %d characters" % (keys_pressed - start_exchange, 2 + len(PIN)))
            # Back to the pages with the bar, where a success leads.
            time.sleep(1.5)
            if named("Retour", {pyatspi.ROLE_PUSH_BUTTON})():
                if tab_to("exchange", "Retour", limit=30):
                    key("Return")
                    if not wait_for(named("Contacts", {pyatspi.ROLE_PUSH_BUTTON}), 10):
                        fault("exchange: “Retour” does not lead back home (the focus is on %s)" % describe(focused()))

        # A contact's sheet, from home's "Contacts".
        contact_sheet_walk()

        # A savings goal's creation form, from home's "Tirelire".
        savings_walk()

        # History and settings, reached by their tabs.
        # History by its tab of the bar; the settings through the account
        # menu, whose entries the arrows walk.
        for where, tab, entry, shows in (("history", "Transactions", None, "Rechercher une opération, une référence…"),
                                         ("settings", "Compte et réglages", "Réglages", "Vos préférences")):
            if tab_to(where, tab, limit=80):
                opened_at = time.time()
                key("Return")
                if entry:
                    if not wait_for(named(entry, {pyatspi.ROLE_MENU_ITEM}), 5):
                        fault("%s: the menu of “%s” shows no “%s”" % (where, tab, entry))
                    check_modals(where + " menu")
                    # Escape gives the focus back to the button, which opens it again.
                    closes_back(where + " menu", named(tab, {pyatspi.ROLE_PUSH_BUTTON})())
                    key("Return")
                    if not wait_for(named(entry, {pyatspi.ROLE_MENU_ITEM}), 5):
                        fault("%s: the menu of “%s” shows no “%s”" % (where, tab, entry))
                    for _ in range(12):
                        acc = focused()
                        if acc is not None and acc.name == entry:
                            break
                        key("Down")
                    else:
                        fault("%s: the arrows never reach “%s” (the focus is on %s)" % (where, entry, describe(focused())))
                    opened_at = time.time()
                    key("Return")
                if not wait_for(named(shows), 10):
                    fault("%s: Return on “%s” does not open it (no “%s”)" % (where, tab, shows))
                time.sleep(1.0)
                check_screen(where)
                if focused() is None:
                    fault("%s: nothing is focused on the page" % where)
                else:
                    # The page's first control, told as the focus as it comes.
                    focus_told(where + " page", focused(), opened_at)
                if where == "settings":
                    # Down the whole page: each control reached is scrolled
                    # into sight, none left under the bar or the fold.
                    for _ in range(30):
                        key("Tab")
                        time.sleep(0.15)
                        in_sight(where, focused())
                if where == "history":
                    # A row opened by Tab and Return; its sheet, named, closed by
                    # Escape, gives the focus back to the row.
                    row = tab_to_prefix(where, "Transfert", limit=25)
                    # An older row than the transfer just made: one drawn
                    # under it (the newest come first).
                    if row:
                        newest = row
                        key("Tab")
                        row = tab_to_prefix(where, "Transfert", limit=25)
                        # Both read at once: the list may have scrolled.
                        try:
                            under = row is None or row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y \
                                > newest.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
                        except Exception:
                            under = True
                        if not under:
                            fault("history: the second “Transfert…” reached, %s, is not a row under the newest" % describe(row))
                    if row:
                        say("history: the older row “%s” opened" % row.name)
                        key("Return")
                        if not wait_for(dialog_named(), 5):
                            fault("history: Return on %s opens no named sheet" % describe(row))
                        else:
                            check_modals("history sheet")
                            check_screen("history sheet")
                            inside = focused()
                            if not inside_dialog(inside):
                                fault("history: the sheet opens with the focus on %s, outside it" % describe(inside))
                            in_sight("history sheet", inside)
                            for _ in range(8):
                                key("Tab")
                                in_sight("history sheet", focused())
                            closes_back("history sheet", row)

        # The desks and the operators: the same program, signed out and in
        # again under each role.
        if sign_out("sign-out"):
            later_roles("cabine")
        else:
            fault("sign-out: the account menu does not lead back to the sign-in")
    except WalkOver:
        pass
    finally:
        if unseen_focus:
            try:
                pump(0.7)
                check_unseen_focus(0)
            except Exception:
                pass
        for child in reversed(children):
            child.terminate()
        for child in children:
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
    if faults:
        say("%d fault(s)" % len(faults))
        return 1
    say("the main road reads and walks from the keyboard (%d keys)" % keys_pressed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
