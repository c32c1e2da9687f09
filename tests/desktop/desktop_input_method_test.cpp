// Text committed by a Chinese input method in full-width mode: it lands in the box as committed
// and is calculated as its ASCII twin.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QInputMethodEvent>

#include "calc/fee_boxes.h"
#include "tests/test_support.h"
#include "tests/window/window_fixture.h"

namespace {

using feecalc::ui::testing::WindowTest;

struct Entry {
    const char* box;
    const char* committed;  // what the input method commits
    const char* ascii;      // what a clerk in half-width mode types for it
};

class InputMethodTest : public WindowTest {
public:
    // Brings the window back to its opening state.
    void reset() {
        for (std::string_view box : feecalc::testing::kAllBoxes)
            window.writeText(box, "");
        for (std::string_view option : feecalc::testing::kAllOptions)
            window.setChecked(option, false);
        window.setControlVisible("编辑框3", true);
    }

    // Composes text in box as an input method does: a pre-edit string while the clerk picks,
    // then the commit, delivered to whatever has the focus.
    void commit(std::string_view box, const QString& text) {
        focus(box);
        const std::string before = window.readText(box);
        QInputMethodEvent composing(text, {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                                        static_cast<int>(text.size()), QVariant())});
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
        EXPECT_EQ(window.readText(box), before) << "the pre-edit string is not text yet";
        QInputMethodEvent done;
        done.setCommitString(text);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &done);
    }

    std::map<std::string, std::string> calculate(const std::vector<const char*>& options) {
        for (const char* option : options)
            click(option);
        click("按钮1");
        std::map<std::string, std::string> texts;
        for (std::string_view box : feecalc::testing::kAllBoxes)
            texts[std::string(box)] = window.readText(box);
        return texts;
    }
};

TEST_F(InputMethodTest, FullWidthCommitsLandInTheBoxesAndCalculateAsTheirAsciiTwins) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<const char*> options;
        const char* total;
    } const cases[] = {
        {"worked example A in full-width digits",
         {{"编辑框9", "３２００００", "320000"},
          {"编辑框10", "３０００００", "300000"},
          {"编辑框11", "２０００００", "200000"},
          {"编辑框16", "３０", "30"},
          {"编辑框17", "９０", "90"}},
         {"选择框3", "选择框2", "选择框7", "单选框1"},
         "52990"},
        {"a full stop, an exponent, an ideographic space, a minus sign and a unit",
         {{"编辑框9", "１２．５０元", "12.50元"},
          {"编辑框10", "１２３４．５", "1234.5"},
          {"编辑框11", "－５０００", "-5000"},
          {"编辑框16", "\u3000８８", " 88"},
          {"编辑框17", "１．５Ｅ３", "1.5E3"}},
         {"选择框4", "选择框2", "选择框8", "单选框2"},
         "142314"},
        {"fees typed into result boxes, the whole-number deed-tax box among them",
         {{"编辑框1", "４５００", "4500"}, {"编辑框5", "１２．５", "12.5"}},
         {},
         "4512.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        for (const Entry& e : c.entries) {
            commit(e.box, QString::fromUtf8(e.committed));
            // The deed-tax box takes whole numbers only and keeps the digits as ASCII.
            EXPECT_EQ(window.readText(e.box), e.box == std::string_view("编辑框1") ? e.ascii : e.committed) << e.box;
        }
        const auto fullWidth = calculate(c.options);
        EXPECT_EQ(fullWidth.at("编辑框14"), c.total);

        reset();
        for (const Entry& e : c.entries)
            window.writeText(e.box, e.ascii);
        auto ascii = calculate(c.options);
        for (const Entry& e : c.entries)
            ascii[e.box] = fullWidth.at(e.box);  // the inputs themselves differ by design
        EXPECT_EQ(fullWidth, ascii);
    }
}

}  // namespace
