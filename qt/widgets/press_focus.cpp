/*
 * Gives a button Tab focus only, then installs a filter parented to the button, so it is deleted
 * with it. On a left press or double-click the filter hands the button the focus itself.
 */
#include "qt/widgets/press_focus.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace feecalc::ui {

namespace {
class LeftPressFocus : public QObject {
public:
    explicit LeftPressFocus(QAbstractButton& button) : QObject(&button), button_(button) {}

    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            button_.setFocus(Qt::MouseFocusReason);
        // Returning false lets the press go on to the button as usual.
        return false;
    }

private:
    QAbstractButton& button_;
};
}  // namespace

void focusOnLeftPressOnly(QAbstractButton& button) {
    button.setFocusPolicy(Qt::TabFocus);
    button.installEventFilter(new LeftPressFocus(button));
}

}  // namespace feecalc::ui
