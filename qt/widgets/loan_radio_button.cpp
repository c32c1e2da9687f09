#include "qt/widgets/loan_radio_button.h"

namespace feecalc::ui {

LoanRadioButton::LoanRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAutoExclusive(false);
}

void LoanRadioButton::nextCheckState() { setChecked(true); }

}  // namespace feecalc::ui
