"""What a screen reader hears of the real calculator through the accessibility bus (AT-SPI), on a
virtual X server: the window is a frame named by its title without the line end, every box,
option and the button is named by its caption and labelled by it, the separator bars are named
edges of the results frame, and a Tab walk of all 30 stops reads a name at each, in the window's
keyboard order."""

import unittest

import pyatspi

import atspi_desk as desk

RESULT = "计算结果"

# role, name, description, the captions it is labelled by
CONTROLS = [
    (desk.TEXT, "成交价格", "元", ["成交价格"]),
    (desk.TEXT, "评估价格", "元", ["评估价格"]),
    (desk.TEXT, "房屋原价", "元", ["房屋原价"]),
    (desk.TEXT, "房屋面积", "㎡", ["房屋面积"]),
    (desk.TEXT, "维修基金税率", "元/㎡", ["维修基金税率"]),
    (desk.TEXT, "契税", RESULT, ["契税"]),
    (desk.TEXT, "维修基金", RESULT, ["维修基金"]),
    (desk.TEXT, "营业税", RESULT, ["营业税"]),
    (desk.TEXT, "个人所得税", RESULT, ["个人所得税"]),
    (desk.TEXT, "评估费", RESULT, ["评估费"]),
    (desk.TEXT, "中介服务费", RESULT, ["中介服务费"]),
    (desk.TEXT, "买卖公正费", RESULT, ["买卖公正费"]),
    (desk.TEXT, "交易服务费", RESULT, ["交易服务费"]),
    (desk.TEXT, "抵押公正费", RESULT, ["抵押公正费"]),
    (desk.TEXT, "按揭服务费", RESULT, ["按揭服务费"]),
    (desk.TEXT, "最大贷款金额", RESULT, ["最大贷款金额"]),
    (desk.TEXT, "费用 约合", RESULT, ["费用", "约合"]),
    (desk.CHECK_BOX, "全额 2%", "个税征收比例", ["全额", " 2%"]),
    (desk.CHECK_BOX, "差额 20%", "个税征收比例", ["差额", "20%"]),
    (desk.CHECK_BOX, "1.5%", "契税征收比例", ["1.5%"]),
    (desk.CHECK_BOX, "3%", "契税征收比例", ["3%"]),
    (desk.CHECK_BOX, "是", "是否满五年", ["是"]),
    (desk.CHECK_BOX, "否", "是否满五年", ["否"]),
    (desk.RADIO_BUTTON, "贷40%", "", ["贷40%"]),
    (desk.RADIO_BUTTON, "贷60%", "", ["贷60%"]),
    (desk.PUSH_BUTTON, "计算", "", []),
]

SEPARATORS = ["计算结果框上边", "计算结果框下边", "计算结果框左边", "计算结果框右边"]

# The keyboard order from 编辑框1, by what a listener hears at each stop.
TAB_STOPS = [
    (desk.TEXT, "契税"), (desk.TEXT, "维修基金"), (desk.TEXT, "营业税"), (desk.TEXT, "个人所得税"),
    (desk.TEXT, "中介服务费"), (desk.TEXT, "买卖公正费"), (desk.TEXT, "交易服务费"), (desk.TEXT, "成交价格"),
    (desk.TEXT, "评估价格"), (desk.TEXT, "房屋原价"),
    (desk.CHECK_BOX, "全额 2%"), (desk.CHECK_BOX, "差额 20%"), (desk.CHECK_BOX, "1.5%"), (desk.CHECK_BOX, "3%"),
    (desk.TEXT, "抵押公正费"), (desk.TEXT, "评估费"), (desk.TEXT, "按揭服务费"), (desk.TEXT, "费用 约合"),
    (desk.PUSH_BUTTON, "计算"), (desk.CHECK_BOX, "否"),
    (desk.CHECK_BOX, "是"), (desk.TEXT, "最大贷款金额"), (desk.TEXT, "维修基金税率"), (desk.TEXT, "房屋面积"),
    (desk.SEPARATOR, "计算结果框左边"), (desk.SEPARATOR, "计算结果框下边"), (desk.SEPARATOR, "计算结果框上边"),
    (desk.SEPARATOR, "计算结果框右边"), (desk.RADIO_BUTTON, "贷40%"), (desk.RADIO_BUTTON, "贷60%"),
]


class AccessibilityBus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Whatever setUpClass starts goes when the class is done, also when setUpClass fails.
        cls.desk = desk.Desk()
        cls.addClassCleanup(cls.desk.close)
        cls.program = cls.desk.start([desk.PROGRAM], cls.desk.environment(DISPLAY=cls.desk.display))
        cls.app = desk.application(cls.program)
        cls.frame = cls.app[0]

    def test_the_window_is_a_frame_named_by_its_title_without_the_line_end(self):
        self.assertEqual(self.app.childCount, 1)
        self.assertEqual(self.frame.getRole(), desk.FRAME)
        # The title's own words are the program tests' to check; a listener hears them without the
        # carriage return and line feed that end the title.
        title = self.desk.window_title(self.program)
        self.assertTrue(title.endswith("\r\n"), repr(title))
        self.assertEqual(self.frame.name, title[:-2])

    def test_every_box_option_and_the_button_is_named_and_labelled_by_its_caption(self):
        for role, name, description, captions in CONTROLS:
            with self.subTest(name=name):
                control = desk.named(self.frame, role, name)
                self.assertEqual(control.description, description)
                self.assertEqual(desk.labelled_by(control), captions)
                self.assertTrue(control.getState().contains(pyatspi.STATE_FOCUSABLE))

    def test_the_separator_bars_are_named_edges_of_the_results_frame(self):
        separators = [c for c in desk.children(self.frame) if c.getRole() == desk.SEPARATOR]
        self.assertCountEqual([s.name for s in separators], SEPARATORS)
        for separator in separators:
            self.assertTrue(separator.getState().contains(pyatspi.STATE_FOCUSABLE), separator.name)
        fillers = [c.name for c in desk.children(self.frame) if c.getRole() == desk.FILLER]
        self.assertEqual(fillers, [])

    def test_a_tab_walk_reads_a_name_at_every_one_of_the_30_stops_in_keyboard_order(self):
        x, y = desk.centre(desk.named(self.frame, desk.TEXT, "契税"))
        left, top = self.frame.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
        self.desk.xdotool("mousemove", left + x, top + y, "click", "1")

        def heard_now():
            stop = desk.focused(self.frame)
            return (stop.getRole(), stop.name) if stop else None

        spoken = [desk.wait_for("the focus in 契税", heard_now)]
        for _ in range(len(TAB_STOPS)):
            self.desk.xdotool("key", "Tab")
            spoken.append(desk.wait_for("the focus to move on from " + spoken[-1][1],
                                        lambda: (lambda now: now if now != spoken[-1] else None)(heard_now()),
                                        timeout=10))
        self.assertTrue(all(name for _, name in spoken), spoken)
        self.assertEqual(spoken, TAB_STOPS + TAB_STOPS[:1])


if __name__ == "__main__":
    unittest.main(verbosity=2)
