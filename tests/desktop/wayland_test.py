"""The real calculator where the desktop is Wayland: weston (its X11 back-end, inside a virtual X
server, so that xdotool's real input reaches it through weston's window) with its desktop shell,
which moves windows on request. Where no X display opens the program is a native Wayland client:
worked example A typed in gives every result, a drag on the background or a label moves the
window, and Esc ends it with 0. Where an X display opens, X11 stays the program's choice. The
results are read through the accessibility bus, which works whatever the display."""

import os
import subprocess
import unittest

import pyatspi

import atspi_desk as desk

SOCKET = "feecalc-wayland"
GREY = b"\x80\x80\x80"  # the fill of the separator bars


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

    def screenshot(self):
        """The screen of the virtual X server, 3 bytes a pixel, and its width."""
        shot = subprocess.run(["import", "-display", self.desk.display, "-window", "root", "-depth", "8", "rgb:-"],
                              capture_output=True, check=True, timeout=30).stdout
        return shot, 1024

    def origin(self, frame):
        """Where the window's client area starts on the screen, found by the grey of the top bar of
        the results frame, whose place in the window the accessibility bus gives."""
        bar = desk.named(frame, desk.SEPARATOR, "计算结果框上边")
        x, y, width, _ = desk.window_extents(bar)
        fill = GREY * (width - 2)  # inside its 1-pixel edge

        def found():
            shot, screen_width = self.screenshot()
            at = shot.find(fill)
            while at >= 0:
                pixel = at // 3
                if at % 3 == 0 and pixel % screen_width + width - 2 <= screen_width \
                        and shot[at + len(fill):at + len(fill) + 3] != GREY:
                    return pixel % screen_width - (x + 1), pixel // screen_width - (y + 1)
                at = shot.find(fill, at + 1)
            return None

        return desk.wait_for("the window on the screen", found, timeout=10)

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
