#include "qt/window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>

#include "qt/widgets/loan_radio_button.h"
#include "qt/widgets/separator_bar.h"
#include "qt/window/main_window.h"
#include "qt/window/qt_text.h"
#include "window/window_title.h"

namespace feecalc::ui {

namespace {
[[noreturn]] void missingControl(std::string_view name) {
    qFatal("no label or control named %.*s for a screen reader", static_cast<int>(name.size()), name.data());
}

QWidget* controlOf(const MainWindow& window, std::string_view name) {
    QWidget* control = window.control(name);
    if (!control)
        missingControl(name);
    return control;
}

// The loan options are radio buttons on screen, but not auto-exclusive ones, so that both may be
// clear; Qt would call them check boxes. This says what they are.
class LoanOptionAccessible : public QAccessibleWidget {
public:
    explicit LoanOptionAccessible(LoanRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& action) override {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LoanRadioButton* button() const { return static_cast<LoanRadioButton*>(widget()); }
};

// Qt reports a plain widget as a filler: the calculator window is a frame, and the grey bars are
// separators that still take the focus.
QAccessibleInterface* calculatorFactory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<LoanRadioButton*>(object))
        return new LoanOptionAccessible(button);
    if (auto* bar = qobject_cast<SeparatorBar*>(object))
        return new QAccessibleWidget(bar, QAccessible::Separator);
    if (auto* window = dynamic_cast<MainWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}
}  // namespace

void installAccessibleFactory() {
    static const bool installed = (QAccessible::installFactory(calculatorFactory), true);
    (void)installed;
}

void applyAccessibleNames(MainWindow& window, std::span<const ControlRow> controls,
                          std::span<const AccessibleRow> rows, std::span<const SeparatorName> separators) {
    window.setAccessibleName(qtText(kWindowTitleWords));
    for (const AccessibleRow& row : rows) {
        QWidget* control = controlOf(window, row.control);
        const QString name = qtText(accessibleName(row, controls));
        if (!name.isEmpty())
            control->setAccessibleName(name);
        control->setAccessibleDescription(qtText(accessibleDescription(row, controls)));
        // Each caption labels its control: Qt reports the buddy as a labelled-by relation.
        for (std::string_view caption : row.caption) {
            if (caption.empty())
                continue;
            auto* label = qobject_cast<QLabel*>(controlOf(window, caption));
            if (!label)
                missingControl(caption);
            label->setBuddy(control);
        }
    }
    for (const SeparatorName& bar : separators)
        controlOf(window, bar.control)->setAccessibleName(qtText(bar.name));
}

}  // namespace feecalc::ui
