/*
 * Radio button that drops Qt's auto-exclusivity, and that a click or the space bar only ever sets
 * checked.
 */
#include "qt/widgets/loan_radio_button.h"

#include "qt/qt_compat.h"

namespace feecalc::ui {

LoanRadioButton::LoanRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
    forgetAccessibleOfBaseClass(this);
}

void LoanRadioButton::nextCheckState() { setChecked(true); }

}  // namespace feecalc::ui
