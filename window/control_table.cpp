/*
 * Holds the calculator window's seventy control rows, maps the colour names to RGB triples, and
 * checks a control table for empty or repeated names, controls outside the client area and named
 * fonts without a height. The table is read by position: its first row is the top of the stacking
 * order and its last the first keyboard stop, so moving a row changes both what overlaps what and
 * the order of keyboard stops. rgbOf is meant only for rows whose colour is not None. tableProblem
 * reports the first bad row in table order.
 */
#include "window/control_table.h"

#include <cassert>
#include <set>

namespace feecalc::ui {

namespace {
using enum Kind;
using enum Colour;
// The notice along the foot of the window.
constexpr std::string_view kNotice = "本结果仅供参考，应缴税费以税务及房产部门核定为准";
}  // namespace

// Stacking order from the top: the radio buttons and their captions lie above the frame bars,
// 标签41 above 标签40 and 分隔条2 above 分隔条1 where they overlap.
const std::array<ControlRow, kControlCount> kControlTable = {{
    // name         kind              x    y    w    h   text              font          colour
    { "单选框2",   RadioButton,      432,  64,  16,  24, "单选框",        kGuiFont,     None      },
    { "标签41",    Label,            448,  64,  40,  24, "贷60%",         song(14),     Magenta   },
    { "标签40",    Label,            448,  40,  40,  32, "贷40%",         song(14),     Magenta   },
    { "单选框1",   RadioButton,      432,  48,  16,  16, "单选框",        kGuiFont,     None      },
    { "分隔条5",   SeparatorBar,     528,  32,   8, 312, "",              kGuiFont,     Grey      },
    { "分隔条3",   SeparatorBar,     232,  32, 296,   8, "",              kGuiFont,     Grey      },
    { "分隔条2",   SeparatorBar,     232, 336, 296,   8, "",              kGuiFont,     Grey      },
    { "分隔条1",   SeparatorBar,     232,  40,   8, 304, "",              kGuiFont,     Grey      },
    { "标签39",    Label,            192,  88,  32,  24, "㎡",            kGuiFont,     Black     },
    { "编辑框17",  EditBox,          136,  88,  56,  24, "",              kGuiFont,     None      },
    { "标签38",    Label,            136,  64,  56,  24, "房屋面积",      song(14),     Red       },
    { "标签37",    Label,             88, 200,  32,  24, "元/㎡",         song(14),     Black     },
    { "编辑框16",  EditBox,           32, 200,  56,  24, "",              kGuiFont,     None      },
    { "标签36",    Label,             16, 176,  88,  24, "维修基金税率",  song(14),     Red       },
    { "标签35",    Label,             72, 256,  24,  16, " 2%",           song(14),     Black     },
    { "标签34",    Label,             72, 272,  48,  16, "20%",           song(14),     Black     },
    { "编辑框15",  EditBox,          464, 232,  56,  32, "",              kGuiFont,     None      },
    { "标签33",    Label,            376, 232,  88,  24, "最大贷款金额",  song(14),     LightBlue },
    { "选择框8",   CheckBox,          24, 376,  16,  24, "选择框",        kGuiFont,     None      },
    { "选择框7",   CheckBox,          24, 400,  16,  16, "选择框",        kGuiFont,     None      },
    { "标签32",    Label,             48, 400,  16,  16, "否",            kGuiFont,     Black     },
    { "标签31",    Label,             48, 376,  16,  24, "是",            kGuiFont,     Black     },
    { "标签28",    Label,              8, 352,  88,  24, "是否满五年",    song(14),     Red       },
    { "标签30",    Label,             88,  88,  32,  24, "元",            kGuiFont,     Black     },
    { "标签29",    Label,            192, 144,  32,  24, "元",            kGuiFont,     Black     },
    { "标签27",    Label,             88, 144,  32,  24, "元",            kGuiFont,     Black     },
    { "按钮1",     PushButton,       384, 376, 144,  80, "计算",          song(56),     None      },
    { "标签26",    Label,            376, 312,  40,  24, "约合",          songBold(20), Violet    },
    { "编辑框14",  EditBox,          416, 296, 112,  32, "",              kGuiFont,     None      },
    { "标签25",    Label,            376, 288,  40,  24, "费用",          songBold(20), Violet    },
    { "标签24",    Label,             56, 480, 488,  32, kNotice,         heiBold(14),  DarkRed   },
    { "编辑框13",  EditBox,          464, 192,  56,  32, "",              kGuiFont,     None      },
    { "标签23",    Label,            392, 192,  72,  24, "按揭服务费",    song(14),     LightBlue },
    { "编辑框5",   EditBox,          464, 152,  56,  32, "",              kGuiFont,     None      },
    { "标签8",     Label,            416, 152,  40,  24, "评估费",        song(14),     LightBlue },
    { "编辑框12",  EditBox,          464, 112,  56,  32, "",              kGuiFont,     None      },
    { "标签22",    Label,            392, 112,  72,  24, "抵押公正费",    song(14),     LightBlue },
    { "标签19",    Label,             16,  32, 104,  24, "红色选项为必填", songBold(14), Red       },
    { "选择框4",   CheckBox,          24, 328,  16,  16, "选择框",        kGuiFont,     None      },
    { "选择框3",   CheckBox,          24, 312,  16,  16, "选择框",        kGuiFont,     None      },
    { "标签17",    Label,             48, 328,  16,  16, "3%",            kGuiFont,     Black     },
    { "标签16",    Label,             40, 312,  24,  16, "1.5%",          kGuiFont,     Black     },
    { "标签15",    Label,             16, 288,  88,  24, "契税征收比例",  song(14),     Red       },
    { "选择框2",   CheckBox,          24, 272,  16,  16, "选择框",        kGuiFont,     None      },
    { "选择框1",   CheckBox,          24, 256,  16,  16, "选择框",        kGuiFont,     None      },
    { "标签13",    Label,             40, 272,  32,  16, "差额",          song(14),     Black     },
    { "标签14",    Label,             16, 232,  88,  24, "个税征收比例",  song(14),     Red       },
    { "标签12",    Label,             40, 256,  32,  16, "全额",          song(14),     Black     },
    { "透明标签2", TransparentLabel,   8,   0, 128,  32, "房屋信息",      songBold(29), Black     },
    { "透明标签1", TransparentLabel, 304,   0, 128,  32, "计算结果",      songBold(29), Black     },
    { "编辑框11",  EditBox,          136, 144,  56,  24, "",              kGuiFont,     None      },
    { "标签10",    Label,            136, 120,  64,  24, "房屋原价",      song(14),     Red       },
    { "编辑框10",  EditBox,           32, 144,  56,  24, "",              kGuiFont,     None      },
    { "标签9",     Label,             32, 120,  64,  24, "评估价格",      song(14),     Red       },
    { "编辑框9",   EditBox,           32,  88,  56,  24, "",              kGuiFont,     None      },
    { "标签11",    Label,             32,  64,  96,  24, "成交价格",      song(14),     Red       },
    { "标签7",     Label,            248, 304,  64,  24, "中介服务费",    kGuiFont,     Violet    },
    { "标签6",     Label,            248, 264,  64,  24, "买卖公正费",    kGuiFont,     Violet    },
    { "编辑框8",   EditBox,          312, 232,  56,  32, "",              kGuiFont,     None      },
    { "编辑框7",   EditBox,          312, 264,  56,  32, "",              kGuiFont,     None      },
    { "编辑框6",   EditBox,          312, 304,  56,  32, "",              kGuiFont,     None      },
    { "标签5",     Label,            248, 224,  64,  24, "交易服务费",    kGuiFont,     Violet    },
    { "编辑框4",   EditBox,          312, 104,  56,  32, "",              kGuiFont,     None      },
    { "编辑框3",   EditBox,          312, 145,  56,  32, "",              kGuiFont,     None      },
    { "编辑框2",   EditBox,          312, 184,  56,  32, "",              kGuiFont,     None      },
    { "编辑框1",   EditBox,          312,  64,  56,  32, "",              kGuiFont,     None      },
    { "标签4",     Label,            256, 184,  48,  24, "维修基金",      kGuiFont,     Violet    },
    { "标签3",     Label,            272, 144,  40,  24, "营业税",        kGuiFont,     Violet    },
    { "标签2",     Label,            240, 104,  72,  24, "个人所得税",    song(14),     Violet    },
    { "标签1",     Label,            280,  64,  32,  24, "契税",          song(14),     Violet    },
}};

Rgb rgbOf(Colour colour) {
    // Every enumerator has a case. None leaves the switch by break instead of returning, and so
    // does any value cast into Colour that is outside the enumerators.
    switch (colour) {
    case Red: return {255, 0, 0};
    case Magenta: return {255, 0, 255};
    case LightBlue: return {128, 128, 255};
    case Violet: return {144, 0, 255};
    case DarkRed: return {128, 0, 0};
    case Black: return {0, 0, 0};
    case Grey: return {128, 128, 128};
    case None: break;
    }
    // In a debug build, asking for the colour of a row with None stops here; a caller should test
    // for None first and keep the kind's default.
    assert(false && "a control without a colour has no RGB triple");
    // With NDEBUG the assert does nothing, and None comes out as black rather than as the kind's
    // default.
    return {0, 0, 0};
}

std::optional<std::string> tableProblem(std::span<const ControlRow> rows) {
    // Names seen so far. The views point into the rows, which outlive this set because it is local
    // to the call. Comparison is byte by byte, so the same name in two Unicode forms counts as two
    // names.
    std::set<std::string_view> names;
    for (const ControlRow& row : rows) {
        // A copy used only to build the messages below.
        const std::string name(row.name);
        // Tested before the duplicate check, so two empty names are reported as a missing name.
        if (row.name.empty())
            return std::string("a control has no name");
        // insert gives false in second when the name is already present, so of two equal rows the
        // later one is reported.
        if (!names.insert(row.name).second)
            return "two controls are named " + name;
        // A control may touch the client edge but not pass it. 标签24 at left 56 with width 488 ends
        // at 544, which is kClientWidth, and at top 480 with height 32 ends at 512, which is
        // kClientHeight; both pass. 分隔条5 ends at 528 + 8 = 536. Rows may overlap, because the
        // stacking order settles which one shows.
        if (row.width <= 0 || row.height <= 0 || row.left < 0 || row.top < 0 ||
            row.left + row.width > kClientWidth || row.top + row.height > kClientHeight)
            return "control " + name + " does not fit the window";
        // Fonts of the Gui face carry height 0, as kGuiFont does, and are exempt. song(14) passes;
        // song(0) or a negative height fails. The weight is not checked.
        if (row.font.face != Face::Gui && row.font.height <= 0)
            return "control " + name + " has a font without a height";
    }
    // Every row passed. An empty span also ends here, so a table with no rows counts as sound.
    return std::nullopt;
}

}  // namespace feecalc::ui
