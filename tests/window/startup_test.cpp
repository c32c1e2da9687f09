// Start-up and the fatal errors, in the test's own process: the error box is answered by a
// watchdog that presses its OK button.
#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <new>
#include <string>

#include <fenv.h>  // feenableexcept and fegetexcept, glibc's trap controls

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt/app/application.h"
#include "qt/app/startup.h"
#include "qt/window/main_window.h"
#include "window/window_description.h"

namespace {

using namespace feecalc::ui;

// What the error box showed, and whether a calculator window was on screen beside it.
struct SeenBox {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool hasOk = false;
    QString text;
    bool calculatorVisible = false;
};

MainWindow* visibleCalculator() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<MainWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Polls every few milliseconds until check returns true; gives up after ten seconds by ending
// every event loop with 99, which no assertion expects.
void pollUntil(std::function<bool()> check) {
    auto* timer = new QTimer(qApp);
    auto* deadline = new QElapsedTimer;
    deadline->start();
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, check] {
        if (check() || deadline->elapsed() > 10000) {
            if (deadline->elapsed() > 10000)
                QCoreApplication::exit(99);
            timer->stop();
            timer->deleteLater();
            delete deadline;
        }
    });
    timer->start(5);
}

void answerErrorBox(SeenBox& seen) {
    pollUntil([&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        seen.shown = true;
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.hasOk = box->button(QMessageBox::Ok) != nullptr;
        seen.text = box->text();
        seen.calculatorVisible = visibleCalculator() != nullptr;
        box->button(QMessageBox::Ok)->click();
        return true;
    });
}

void expectErrorBox(const SeenBox& seen) {
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.hasOk);
}

TEST(StartUp, ShowsTheWindowWithTheArithmeticSetAndEndsWithZeroWhenClosed) {
    // A rounding and a trap left behind by whatever ran before: start-up must undo both.
    std::fesetround(FE_UPWARD);
    feenableexcept(FE_DIVBYZERO);
    int rounding = -1;
    int traps = -1;
    bool everyControlShown = false;
    pollUntil([&] {
        MainWindow* window = visibleCalculator();
        if (!window)
            return false;
        rounding = std::fegetround();
        traps = fegetexcept();
        everyControlShown = true;
        for (const ControlRow& row : kControlTable)
            everyControlShown = everyControlShown && window->control(row.name)->isVisible();
        window->close();
        return true;
    });

    EXPECT_EQ(runCalculator(), 0);

    EXPECT_EQ(rounding, FE_TONEAREST);
    EXPECT_EQ(traps, 0);
    EXPECT_TRUE(everyControlShown);
    EXPECT_EQ(visibleCalculator(), nullptr);
}

void noHandler(CalculatorWindow&, const EventArgs&) {}

// A control table may be sound while another table names a control it lacks: the whole
// description is checked.
TEST(StartUp, ABrokenWindowDescriptionShowsTheErrorBoxInsteadOfTheWindow) {
    const Handler unknownControl[] = {{"按钮2", ControlEvent::Clicked, noHandler}};
    SeenBox seen;
    answerErrorBox(seen);

    EXPECT_EQ(runCalculator({kControlTable, unknownControl, kAccessibleNames}), kFatalExitCode);

    expectErrorBox(seen);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("按钮2"))) << seen.text.toStdString();
    EXPECT_FALSE(seen.calculatorVisible);
    EXPECT_EQ(visibleCalculator(), nullptr);
}

TEST(StartUp, MemoryRunningOutInAHandlerShowsTheErrorBoxAndEndsTheLoopWithTheFatalExitCode) {
    QPushButton button(QStringLiteral("计算"));
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::bad_alloc(); });
    button.show();
    SeenBox seen;
    answerErrorBox(seen);
    QTimer::singleShot(0, &button, [&button] { QTest::mouseClick(&button, Qt::LeftButton); });

    EXPECT_EQ(QApplication::exec(), kFatalExitCode);

    expectErrorBox(seen);
    EXPECT_EQ(seen.text, outOfMemoryMessage());
    EXPECT_TRUE(fatalErrorReported());
}

}  // namespace
