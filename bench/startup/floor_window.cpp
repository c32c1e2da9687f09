// The floor the calculator's start-up is measured against: a plain Qt window with the same
// number and kinds of widgets at the same places with the same texts, in the default font, with
// no icon, no colours and no logic.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "window/control_table.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(feecalc::ui::kClientWidth, feecalc::ui::kClientHeight);
    window.move(236, 115);
    for (const feecalc::ui::ControlRow& row : feecalc::ui::kControlTable) {
        const QString text = QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size()));
        QWidget* widget = nullptr;
        switch (row.kind) {
        case feecalc::ui::Kind::EditBox: widget = new QLineEdit(&window); break;
        case feecalc::ui::Kind::Label:
        case feecalc::ui::Kind::TransparentLabel: widget = new QLabel(text, &window); break;
        case feecalc::ui::Kind::CheckBox: widget = new QCheckBox(text, &window); break;
        case feecalc::ui::Kind::RadioButton: widget = new QRadioButton(text, &window); break;
        case feecalc::ui::Kind::PushButton: widget = new QPushButton(text, &window); break;
        case feecalc::ui::Kind::SeparatorBar: widget = new QFrame(&window); break;
        }
        widget->setGeometry(row.left, row.top, row.width, row.height);
    }
    window.show();
    return app.exec();
}
