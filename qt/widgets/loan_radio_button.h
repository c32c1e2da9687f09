// The radio buttons of the loan pair.
#pragma once

#include <QRadioButton>

namespace feecalc::ui {

// A radio button that a click or the space bar checks and never clears, and that does not clear
// its partner itself: the pair may show neither option checked, and the handlers keep the two
// apart. A click on the checked button leaves it checked and still emits clicked.
class LoanRadioButton : public QRadioButton {
    Q_OBJECT
public:
    LoanRadioButton(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override;
};

}  // namespace feecalc::ui
