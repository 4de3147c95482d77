"""Reading the program's window as a screen reader does, over AT-SPI (Debian's pyatspi)."""

import time

import pyatspi

from desktop_session import fail, wait_for


def _fresh(node):
    # A screen reader sees live values; the client cache would show stale names and states.
    try:
        node.clear_cache()
    except Exception:
        pass
    return node


# A loaded machine (a parallel build, a first GStreamer registry scan) has been seen to take
# over 20 s before a new program shows on the bus; a program that hangs still fails here.
def application(pid, timeout=60):
    def find():
        desktop = _fresh(pyatspi.Registry.getDesktop(0))
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_for(find, timeout, f"the program (pid {pid}) on the accessibility bus", interval=0.1)


def walk(node, depth=0, prune=()):
    """Yields (depth, node) for the node and everything under it, except below nodes whose
    role is in prune (a tree of 10,000 headings is slow to walk and grows the program)."""
    yield depth, node
    if depth and role(node) in prune:
        return
    try:
        count = _fresh(node).childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1, prune)


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def name(node):
    try:
        return (_fresh(node).name or "").split("\t")[0]
    except Exception:
        return ""


def description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def text(node):
    """The text of an entry or label, read live through the Text interface."""
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return name(node)


def value(node):
    """(current, minimum, maximum) of a slider, or None."""
    try:
        v = node.queryValue()
        return v.currentValue, v.minimumValue, v.maximumValue
    except NotImplementedError:
        return None


TREES = ("tree", "tree table")


def find(root, role_names, wanted_name=None, timeout=10):
    """The first node under root with one of the roles (and the name, when given), not
    looking inside the structure tree."""
    if isinstance(role_names, str):
        role_names = (role_names,)

    def search():
        for _, node in walk(root, prune=TREES):
            if role(node) in role_names and (wanted_name is None or name(node) == wanted_name):
                return node
        return None
    what = f"{'/'.join(role_names)} «{wanted_name}»" if wanted_name else "/".join(role_names)
    return wait_for(search, timeout, what, interval=0.1)


def main_window(app, title="Parlavoz", timeout=20):
    return find(app, ("frame", "window", "dialog"), title, timeout)


def open_program(desktop, *args):
    """Starts the program on the private desktop; returns its main window once it is shown."""
    desktop.start_program(*args)
    return main_window(application(desktop.app.pid))


def field(window, label):
    """The read-only status field named after its label («Párrafo» finds «Párrafo:» too)."""
    for _, node in walk(window, prune=TREES):
        if role(node) in ("text", "entry", "password text") and name(node).rstrip(":") == label:
            return node
    fail(f"no field named «{label}» in the window")


def wait_text(node, wanted, timeout, what):
    seen = []

    def check():
        current = text(node)
        if not seen or seen[-1] != current:
            seen.append(current)
        return current == wanted
    try:
        wait_for(check, timeout, what, interval=0.05)
    except Exception:
        fail(f"{what}: wanted «{wanted}», the field showed {' → '.join('«%s»' % s for s in seen)}")


def press(node):
    """Carries out the node's main action (press a button or menu item, toggle a tree item)
    as a screen reader user would."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "activate", "Toggle", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    fail(f"«{name(node)}» offers no press action (it offers {names})")


def alert_windows(app):
    out = []
    for i in range(_fresh(app).childCount):
        child = app.getChildAtIndex(i)
        if child is not None and role(child) in ("alert", "dialog"):
            out.append(child)
    return out


def settle(seconds=0.2):
    time.sleep(seconds)
