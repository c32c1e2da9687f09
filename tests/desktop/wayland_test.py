"""The real calculator where the desktop is Wayland, each compositor nested inside a virtual X
server, so that xdotool's real input reaches it through the compositor's window, which covers the
screen from its top-left corner.

Weston (its desktop shell, which moves windows on request): where no X display opens the program
is a native Wayland client: worked example A typed in gives every result, a drag on the background
or a label moves the window, and Esc ends it with 0. Where an X display opens, X11 stays the
program's choice.

The desktops' own compositors, each a class run alone where the configuration found it (the class
name is the argument): KDE Plasma's kwin_wayland with the program on its Xwayland (KWinXwayland)
and native (KWinNative), and GNOME's mutter with the program native (Mutter). On each, a drag by
many steps and a flick move the window by exactly the drag, keys typed after a drag reach the box
that had the focus before it, and Esc ends the program with 0. On Xwayland the window stays KWin's
active window after a drag, and minimising it and restoring it from a pager put it back exactly
where it was, after a drag too, with keys typed then reaching the box that had the focus. The
program asks no minimise of a native Wayland window (the compositor's own title bar does it), and
GNOME shows no minimise button and refuses to minimise a window that skips the taskbar: there,
minimising is the desktop's.

The results are read through the accessibility bus, which works whatever the display."""

import os
import shutil
import socket
import subprocess
import sys
import unittest

import pyatspi

import atspi_desk as desk

SOCKET = "feecalc-wayland"
GREY = b"\x80\x80\x80"  # the fill of the separator bars


def screenshot(on):
    """The screen of the desk's virtual X server, 3 bytes a pixel, and its width."""
    shot = subprocess.run(["import", "-display", on.display, "-window", "root", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True, timeout=30).stdout
    return shot, on.width


def origin_on_screen(on, bar):
    """Where the window's client area starts on the desk's screen, found by the grey of the top bar
    of the results frame, whose place in the window (x, y, width, height) is bar."""
    x, y, width, _ = bar
    fill = GREY * (width - 2)  # inside its 1-pixel edge

    def found():
        shot, screen_width = screenshot(on)
        at = shot.find(fill)
        while at >= 0:
            pixel = at // 3
            if at % 3 == 0 and pixel % screen_width + width - 2 <= screen_width \
                    and shot[at + len(fill):at + len(fill) + 3] != GREY:
                return pixel % screen_width - (x + 1), pixel // screen_width - (y + 1)
            at = shot.find(fill, at + 1)
        return None

    return desk.wait_for("the window on the screen", found, timeout=10)


def in_window(frame, accessible):
    """(x, y, width, height) of an accessible in its window, from the places on the desktop: Qt's
    bridge on X11 gives window coordinates a wrong width and height."""
    place = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    window = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return place.x - window.x, place.y - window.y, place.width, place.height


class Weston(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Whatever setUpClass starts goes when the class is done, also when setUpClass fails.
        cls.desk = desk.Desk()
        cls.addClassCleanup(cls.desk.close)
        # weston is set up here alone, whatever desktop the runner's session is: its own configuration
        # file, which names no input method, so that keys reach the program straight from the seat, and
        # the same clean environment as the program's, with the virtual X server as its display.
        config = os.path.join(cls.desk.scratch, "weston.ini")
        with open(config, "w", encoding="utf-8") as ini:
            ini.write("[input-method]\npath=\n")
        # weston's X11 back-end follows the pointer only once it has entered weston's window: the
        # pointer waits outside it (Xvfb puts it mid-screen, where the window would open over it).
        cls.desk.xdotool("mousemove", 1023, 767)
        cls.desk.start(["weston", "--backend=x11-backend.so", "--shell=desktop-shell.so", f"--socket={SOCKET}",
                        f"--config={config}", "--use-pixman", "--width=1000", "--height=740", "--idle-time=0"],
                       cls.desk.environment(DISPLAY=cls.desk.display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=None))
        desk.wait_for("weston's socket", lambda: os.path.exists(os.path.join(cls.desk.runtime, SOCKET)))

    def start(self, **display):
        errors = open(os.path.join(self.desk.scratch, "stderr"), "w+")
        self.addCleanup(errors.close)
        program = self.desk.start([desk.PROGRAM], self.desk.environment(WAYLAND_DISPLAY=SOCKET, **display),
                                  stderr=errors)
        try:
            frame = desk.application(program)[0]
        except AssertionError as failure:
            errors.seek(0)
            raise AssertionError(f"{failure}; the program's stderr: {errors.read()!r}") from None
        return program, frame, errors

    def origin(self, frame):
        return origin_on_screen(self.desk, desk.window_extents(desk.named(frame, desk.SEPARATOR, "计算结果框上边")))

    def click(self, origin, accessible):
        x, y = desk.centre(accessible)
        self.desk.xdotool("mousemove", origin[0] + x, origin[1] + y, "click", "1")

    def end_with_escape(self, program, errors):
        self.desk.xdotool("key", "Escape")
        self.assertEqual(program.wait(20), 0)
        errors.seek(0)
        self.assertEqual(errors.read(), "")

    def test_without_x_example_a_gives_every_result_a_drag_moves_the_window_and_esc_ends_with_0(self):
        program, frame, errors = self.start()
        self.assertEqual(desk.window_extents(frame)[2:], (544, 512))
        origin = self.origin(frame)

        # Step 1: worked example A, typed and clicked.
        for caption, text in desk.EXAMPLE_A_INPUTS:
            self.click(origin, desk.named(frame, desk.TEXT, caption))
            self.desk.xdotool("type", "--delay", "5", text)
        for role, name in desk.EXAMPLE_A_OPTIONS:
            self.click(origin, desk.named(frame, role, name))
        for caption, text in desk.EXAMPLE_A_INPUTS:
            self.assertEqual(desk.text_of(desk.named(frame, desk.TEXT, caption)), text, caption)
        self.click(origin, desk.named(frame, desk.PUSH_BUTTON, "计算"))
        total = desk.named(frame, desk.TEXT, "费用 约合")
        desk.wait_for("the total", lambda: desk.text_of(total), timeout=10)
        for caption, text in desk.EXAMPLE_A_RESULTS:
            self.assertEqual(desk.text_of(desk.named(frame, desk.TEXT, caption)), text, caption)

        # Step 2: drags that start on the bare background, where no control lies, and on a label.
        background = (180, 12)
        for child in desk.children(frame):
            x, y, width, height = desk.window_extents(child)
            self.assertFalse(x <= background[0] < x + width and y <= background[1] < y + height, child.name)
        # Each drag takes the window to a place well inside weston's screen, wherever the shell
        # first put it.
        drags = [("the background", background, (100, 80)),
                 ("the label 成交价格", desk.centre(desk.named(frame, desk.LABEL, "成交价格")), (300, 150))]
        for what, press, target in drags:
            with self.subTest(drag=what):
                origin = self.origin(frame)
                step = (target[0] - origin[0], target[1] - origin[1])
                self.assertNotEqual(step, (0, 0))
                start = (origin[0] + press[0], origin[1] + press[1])
                self.desk.xdotool("mousemove", *start, "mousedown", "1")
                for i in range(1, 11):
                    self.desk.xdotool("mousemove", start[0] + step[0] * i // 10, start[1] + step[1] * i // 10)
                self.desk.xdotool("mouseup", "1")
                desk.wait_for(f"the window to follow a drag on {what}", lambda: self.origin(frame) == target,
                              timeout=10)

        # Step 3: the figures are still there, and Esc ends the program.
        self.assertEqual(desk.text_of(total), "52990")
        self.end_with_escape(program, errors)

    def test_a_display_where_no_x_server_answers_gives_way_to_wayland(self):
        program, frame, errors = self.start(DISPLAY=":4093")
        self.click(self.origin(frame), desk.named(frame, desk.TEXT, "契税"))
        self.end_with_escape(program, errors)

    def test_x11_stays_the_choice_where_an_x_display_opens(self):
        program, frame, errors = self.start(DISPLAY=self.desk.display)
        windows = subprocess.run(["xdotool", "search", "--pid", str(program.pid)], capture_output=True, text=True,
                                 env={**os.environ, "DISPLAY": self.desk.display}).stdout.split()
        self.assertNotEqual(windows, [], "the program opened no X window")
        left, top = frame.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
        self.click((left, top), desk.named(frame, desk.TEXT, "契税"))
        self.end_with_escape(program, errors)


class XwaylandDisplay:
    """An X display number for a compositor's Xwayland, claimed as an X server claims one (its lock
    file, made exclusively), with its listening sockets (a file and an abstract one) made here and
    handed to the compositor; all of it goes with close()."""

    def __init__(self):
        for number in range(100, 240):
            lock = f"/tmp/.X{number}-lock"
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            path = f"/tmp/.X11-unix/X{number}"
            try:
                self.sockets = []
                for address in (path, "\0" + path):
                    listening = socket.socket(socket.AF_UNIX)
                    self.sockets.append(listening)
                    listening.bind(address)
                    listening.listen(16)
            except OSError:  # a server that left its socket without its lock file
                self._release(lock, None)
                continue
            self.name, self.lock, self.path = f":{number}", lock, path
            return
        raise AssertionError("no free X display number for Xwayland")

    def _release(self, lock, path):
        for listening in self.sockets:
            listening.close()
        for name in (path, lock):
            if name:
                try:
                    os.unlink(name)
                except FileNotFoundError:
                    pass

    def descriptors(self):
        return [listening.fileno() for listening in self.sockets]

    def close(self):
        self._release(self.lock, self.path)


class NestedDesktop:
    """A desktop's compositor inside the virtual X server, the program on it, and the tests every
    such desktop passes. A class names its compositor (compositor(), the environment variable that
    holds its path) and how the program runs on it (program_display())."""

    SOCKET = "feecalc-nested"
    TRAVEL = (140, 90)  # of each drag, well inside the screen from where the window opens
    FLICKS = True  # whether a drag in one move, pressed and released at once, is tried

    @classmethod
    def setUpClass(cls):
        cls.desk = desk.Desk()
        cls.addClassCleanup(cls.desk.close)
        cls.compositor()
        desk.wait_for("the compositor's socket", lambda: os.path.exists(os.path.join(cls.desk.runtime, cls.SOCKET)),
                      timeout=60)

    @classmethod
    def compositor_environment(cls):
        return cls.desk.environment(DISPLAY=cls.desk.display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=None)

    def setUp(self):
        errors = open(os.path.join(self.desk.scratch, "stderr"), "w+")
        self.addCleanup(errors.close)
        self.errors = errors
        self.program = self.desk.start([desk.PROGRAM], self.desk.environment(**self.program_display()),
                                       stderr=errors)
        self.addCleanup(self.end_program)
        try:
            self.frame = desk.application(self.program)[0]
        except AssertionError as failure:
            errors.seek(0)
            raise AssertionError(f"{failure}; the program's stderr: {errors.read()!r}") from None

    def end_program(self):
        if self.program.poll() is None:
            self.program.terminate()
            self.program.wait(20)

    def origin(self, frame):
        return origin_on_screen(self.desk, in_window(frame, desk.named(frame, desk.SEPARATOR, "计算结果框上边")))

    def click(self, accessible):
        x, y, width, height = in_window(self.frame, accessible)
        origin = self.origin(self.frame)
        self.desk.xdotool("mousemove", origin[0] + x + width // 2, origin[1] + y + height // 2, "click", "1")

    def drag(self, steps, sign=1):
        """Drags the bare background by TRAVEL (sign -1: back) in steps moves, and waits for the
        window to be there. KWin keeps a window that moves itself inside the screen, so drags go
        there and back."""
        start = self.origin(self.frame)
        travel = (sign * self.TRAVEL[0], sign * self.TRAVEL[1])
        press = (start[0] + 180, start[1] + 12)
        self.desk.xdotool("mousemove", *press, "mousedown", "1")
        for i in range(1, steps + 1):
            self.desk.xdotool("mousemove", press[0] + travel[0] * i // steps, press[1] + travel[1] * i // steps)
        self.desk.xdotool("mouseup", "1")
        target = (start[0] + travel[0], start[1] + travel[1])
        try:
            desk.wait_for("the window to follow the drag", lambda: self.origin(self.frame) == target, timeout=10)
        except AssertionError:
            self.fail(f"a drag of {travel} in {steps} steps moved the window from {start} to "
                      f"{self.origin(self.frame)}, not to {target}")

    def keys_reach(self, box, digit):
        """Types a digit and waits for the box to end with it."""
        self.desk.xdotool("key", digit)
        try:
            desk.wait_for(f"{digit} in the box", lambda: desk.text_of(box).endswith(digit), timeout=10)
        except AssertionError:
            self.fail(f"the key {digit} did not reach the box, which holds {desk.text_of(box)!r}")

    def end_with_escape(self):
        self.desk.xdotool("key", "Escape")
        self.assertEqual(self.program.wait(20), 0)
        self.errors.seek(0)
        self.assertEqual(self.errors.read(), "")

    def test_a_drag_or_a_flick_moves_the_window_by_the_drag_keys_reach_a_box_after_it_and_esc_ends_with_0(self):
        self.assertEqual(in_window(self.frame, self.frame)[2:], (544, 512))
        box = desk.named(self.frame, desk.TEXT, "成交价格")
        self.click(box)
        self.keys_reach(box, "1")
        drags = [(10, 1), (1, -1), (1, 1), (10, -1)] if self.FLICKS else [(10, 1), (10, -1)]
        typed = "1"
        for steps, sign in drags:
            with self.subTest(steps=steps, sign=sign):
                self.drag(steps, sign)
                self.after_drag()
                typed += str(len(typed) + 1)
                self.keys_reach(box, typed[-1])
        self.assertEqual(desk.text_of(box), typed)
        self.end_with_escape()

    def after_drag(self):
        """What a desktop checks after each drag besides the keys."""


def start_kwin(cls, *arguments, fds=()):
    """Starts KDE's compositor on the desk, with fds handed over to it. Debian's kwin_wayland carries
    a file capability (cap_sys_resource) that a container may refuse to grant, and then it cannot
    start: a copy without it, made here, runs the same."""
    copy = os.path.join(cls.desk.scratch, "kwin_wayland")
    shutil.copyfile(os.environ["FEECALC_KWIN_WAYLAND"], copy)
    os.chmod(copy, 0o755)
    process = subprocess.Popen([copy, "--x11-display", cls.desk.display, f"--socket={cls.SOCKET}", "--width", "1024",
                                "--height", "768", *arguments], env=cls.compositor_environment(), pass_fds=fds,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cls.desk.processes.append(process)


KWIN = unittest.skipUnless(os.environ.get("FEECALC_KWIN_WAYLAND"), "FEECALC_KWIN_WAYLAND names no kwin_wayland")


@KWIN
class KWinXwayland(NestedDesktop, unittest.TestCase):
    """KDE Plasma's compositor with the program on its Xwayland, as Plasma's Wayland session runs
    programs that choose X11."""

    @classmethod
    def compositor(cls):
        cls.xwayland = XwaylandDisplay()
        cls.addClassCleanup(cls.xwayland.close)
        fds = cls.xwayland.descriptors()
        start_kwin(cls, "--xwayland", f"--xwayland-display={cls.xwayland.name}",
                   *(f"--xwayland-fd={fd}" for fd in fds), fds=fds)
        desk.wait_for("KWin's window manager on Xwayland", lambda: cls.xprop("-root", "_NET_SUPPORTING_WM_CHECK")
                      .startswith("_NET_SUPPORTING_WM_CHECK(WINDOW)"), timeout=60)

    def program_display(self):
        return {"DISPLAY": self.xwayland.name}

    @classmethod
    def xprop(cls, *arguments):
        return subprocess.run(["xprop", *arguments], capture_output=True, text=True, timeout=30,
                              env={**os.environ, "DISPLAY": cls.xwayland.name}).stdout

    def x(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True, timeout=30,
                              check=True, env={**os.environ, "DISPLAY": self.xwayland.name}).stdout

    def window(self):
        return int(desk.wait_for("the program's window on Xwayland",
                                 lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                                         str(self.program.pid)], capture_output=True, text=True,
                                                        env={**os.environ, "DISPLAY": self.xwayland.name})
                                 .stdout.split())[0])

    def active(self):
        words = self.xprop("-root", "_NET_ACTIVE_WINDOW").split()
        return int(words[-1], 16) if words and words[-1].startswith("0x") else 0

    def after_drag(self):
        window = self.window()
        self.assertEqual(self.active(), window, "the window is no longer KWin's active window after the drag")

    def place(self, window):
        geometry = dict(line.split("=") for line in self.x("getwindowgeometry", "--shell", window).split())
        return int(geometry["X"]), int(geometry["Y"])

    def minimise_and_restore(self, times):
        """Minimises the window and restores it from a pager, times times, each time back where it
        was, KWin's active window, off the taskbar again, and with the keyboard: a digit typed then
        reaches the box that had the focus."""
        box = desk.named(self.frame, desk.TEXT, "成交价格")
        self.click(box)
        self.keys_reach(box, "0")
        window = self.window()
        for time in range(times):
            with self.subTest(time=time):
                before = self.place(window)
                self.x("windowminimize", window)
                desk.wait_for("the window iconic", lambda: "Iconic" in self.xprop("-id", str(window), "WM_STATE"))
                desk.wait_for("the window listed on the taskbar",
                              lambda: "SKIP_TASKBAR" not in self.xprop("-id", str(window), "_NET_WM_STATE"))
                self.x("windowactivate", window)  # as Plasma's task manager restores a window
                desk.wait_for("the window shown and active", lambda: "Normal" in self.xprop(
                    "-id", str(window), "WM_STATE") and self.active() == window)
                desk.wait_for("the window off the taskbar",
                              lambda: "SKIP_TASKBAR" in self.xprop("-id", str(window), "_NET_WM_STATE"))
                self.assertEqual(self.place(window), before, "restored somewhere else")
                self.keys_reach(box, str(time + 1))

    # Where the window was placed at start (its frame's corner given, North-West gravity) and where a
    # drag left it (its inside's corner given, Static gravity).
    def test_minimised_and_restored_from_a_pager_the_window_comes_back_where_it_opened(self):
        self.minimise_and_restore(3)
        self.end_with_escape()

    def test_minimised_and_restored_from_a_pager_the_window_comes_back_where_a_drag_left_it(self):
        self.drag(10)
        self.minimise_and_restore(3)
        self.end_with_escape()


@KWIN
class KWinNative(NestedDesktop, unittest.TestCase):
    """KDE Plasma's compositor with the program a native Wayland client (QT_QPA_PLATFORM=wayland),
    moved by the compositor."""

    @classmethod
    def compositor(cls):
        start_kwin(cls)

    def program_display(self):
        return {"WAYLAND_DISPLAY": self.SOCKET, "QT_QPA_PLATFORM": "wayland"}


@unittest.skipUnless(os.environ.get("FEECALC_MUTTER"), "FEECALC_MUTTER names no mutter")
class Mutter(NestedDesktop, unittest.TestCase):
    """GNOME's compositor with the program a native Wayland client. mutter runs without Xwayland
    (--no-x11): its own would take the first free X display number for itself, whoever else's the
    display is."""

    @classmethod
    def compositor(cls):
        cls.desk.start([os.environ["FEECALC_MUTTER"], "--nested", "--wayland", "--no-x11",
                        f"--wayland-display={cls.SOCKET}"],
                       {**cls.compositor_environment(), "MUTTER_DEBUG_DUMMY_MODE_SPECS": "1024x768"})

    def program_display(self):
        return {"WAYLAND_DISPLAY": self.SOCKET, "QT_QPA_PLATFORM": "wayland"}

    # mutter drops a move asked for once the button is up, and xdotool's flick is over before
    # mutter reads the request the press made.
    FLICKS = False


if __name__ == "__main__":
    unittest.main(verbosity=2, argv=sys.argv)
