"""The real calculator on a virtual X server, heard through the accessibility bus as a screen
reader hears it (AT-SPI, python3-pyatspi) and driven by real X input (xdotool).

Run inside dbus-run-session with Debian's /usr/bin/python3; the program is named by the
environment variable FEECALC_PROGRAM. Every wait is bounded and every process started here is
ended by the Desk that started it, also when the Desk itself fails to start.
"""

import os
import shutil
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import Atspi

PROGRAM = os.environ.get("FEECALC_PROGRAM", "")

# Roles by value: at-spi2-core renames them between releases ("push button" became "button").
TEXT = pyatspi.ROLE_TEXT
CHECK_BOX = pyatspi.ROLE_CHECK_BOX
RADIO_BUTTON = pyatspi.ROLE_RADIO_BUTTON
PUSH_BUTTON = pyatspi.ROLE_PUSH_BUTTON
SEPARATOR = pyatspi.ROLE_SEPARATOR
FRAME = pyatspi.ROLE_FRAME
FILLER = pyatspi.ROLE_FILLER
LABEL = pyatspi.ROLE_LABEL


def wait_for(what, check, timeout=20.0, step=0.02):
    """Returns the first true value of check(), or fails once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"{what}: not within {timeout} s")
        time.sleep(step)


class Desk:
    """A virtual X server, the accessibility bus of the session, and a scratch home and runtime
    folder for the programs started on it."""

    def __init__(self):
        self.processes = []
        self.scratch = tempfile.mkdtemp(prefix="feecalc-atspi-")
        # The screen and the server's arguments of every test's virtual X server (tests/environment.sh).
        self.screen = os.environ["FEECALC_XVFB_SCREEN"]
        self.width = int(self.screen.split("x")[0])
        try:
            self._set_up()
        except BaseException:
            self.close()
            raise

    def _set_up(self):
        self.runtime = os.path.join(self.scratch, "run")
        os.mkdir(self.runtime, 0o700)
        # -noreset: the server outlives the moments between two programs when no client is left.
        xvfb = self.start(["Xvfb", "-displayfd", "1", "-screen", "0", self.screen, "-noreset",
                           *os.environ["FEECALC_XVFB_ARGUMENTS"].split()], stdout=subprocess.PIPE)
        self.display = ":" + xvfb.stdout.readline().decode().strip()
        # The launcher puts the bus's socket in the runtime folder, named after the display: a
        # folder of this desk's own keeps it apart from any other desk's running at the same time.
        bus = self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                         {**os.environ, "XDG_RUNTIME_DIR": self.runtime, "DISPLAY": self.display})
        wait_for("the accessibility bus", lambda: bus.poll() is None and subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0)

    def start(self, command, environment=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        process = subprocess.Popen(command, env=environment, stdout=stdout, stderr=stderr)
        self.processes.append(process)
        return process

    def environment(self, **extra):
        """What the program starts with: its own home and runtime folder, the C locale in UTF-8,
        the session bus, and Qt's bridge to the accessibility bus switched on."""
        environment = {
            "PATH": "/usr/bin:/bin",
            "HOME": self.scratch,
            "LC_ALL": "C.UTF-8",
            "XDG_RUNTIME_DIR": self.runtime,
            "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        }
        environment.update(extra)
        return {name: value for name, value in environment.items() if value is not None}

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env={**os.environ, "DISPLAY": self.display},
                       check=True, timeout=30)

    def window_title(self, process):
        """The title of the process's window (a Popen) as a window manager reads it from the X
        server, once the window is on screen; raw, with whatever line end it has."""
        environment = {**os.environ, "DISPLAY": self.display}

        def shown():
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                                  capture_output=True, env=environment, timeout=30).stdout.split()

        window = wait_for(f"the window of process {process.pid} on screen", shown)[0]
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, env=environment,
                              check=True, timeout=30).stdout
        return name.decode()[:-1]  # xdotool ends the name with a line feed of its own

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stdout:
                process.stdout.close()
        shutil.rmtree(self.scratch, ignore_errors=True)


def application(process, timeout=60.0):
    """The accessible application of the process (a Popen), once its window and controls are on
    the bus. Nothing of it is cached: every state and text is asked of the program when it is
    read. Fails at once when the process ends first."""
    pid = process.pid

    def found():
        if process.poll() is not None:
            raise AssertionError(f"process {pid} ended with {process.returncode} before it was on the bus")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0 and app[0].childCount > 0:
                return app
        return None

    app = wait_for(f"the application of process {pid} on the accessibility bus", found, timeout, 0.1)
    app.set_cache_mask(Atspi.Cache.NONE)
    return app


def children(frame):
    return [frame[i] for i in range(frame.childCount)]


def named(frame, role, name):
    """The one child of frame with that role name (TEXT, "check box" ...) and accessible name."""
    matches = [c for c in children(frame) if c.getRole() == role and c.name == name]
    assert len(matches) == 1, f"{len(matches)} {Atspi.Role.get_name(role)} objects named {name!r}"
    return matches[0]


def focused(frame):
    """The child of frame that has the keyboard focus, or None."""
    for child in children(frame):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child
    return None


def labelled_by(accessible):
    """The names of the objects an accessible is labelled by, in the order given."""
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def window_extents(accessible):
    """(x, y, width, height) of an accessible in its window's coordinates."""
    extents = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return extents.x, extents.y, extents.width, extents.height


def centre(accessible):
    x, y, width, height = window_extents(accessible)
    return x + width // 2, y + height // 2


# Worked example A: the inputs by their captions, the options, and every result it gives.
EXAMPLE_A_INPUTS = [("成交价格", "320000"), ("评估价格", "300000"), ("房屋原价", "200000"),
                    ("维修基金税率", "30"), ("房屋面积", "90")]
EXAMPLE_A_OPTIONS = [(CHECK_BOX, "1.5%"), (CHECK_BOX, "差额 20%"), (CHECK_BOX, "否"),
                     (RADIO_BUTTON, "贷40%")]
EXAMPLE_A_RESULTS = [("契税", "4500"), ("个人所得税", "20000"), ("营业税", "16950"), ("维修基金", "2700"),
                     ("交易服务费", "540"), ("买卖公正费", "900"), ("中介服务费", "3200"),
                     ("最大贷款金额", "120000"), ("按揭服务费", "2400"), ("评估费", "1200"),
                     ("抵押公正费", "600"), ("费用 约合", "52990")]
