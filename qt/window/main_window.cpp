#include "qt/window/main_window.h"

#include <limits>
#include <span>

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "calc/fee_boxes.h"
#include "qt/widgets/fonts.h"
#include "qt/widgets/loan_radio_button.h"
#include "qt/widgets/press_focus.h"
#include "qt/widgets/program_icon.h"
#include "qt/widgets/separator_bar.h"
#include "qt/widgets/whole_number_box.h"
#include "qt/window/accessibility.h"
#include "qt/window/handler_binding.h"
#include "qt/window/qt_text.h"
#include "qt/window/window_drag.h"
#include "qt/window/window_keys.h"
#include "window/window_place.h"
#include "window/window_title.h"

namespace feecalc::ui {

namespace {
QColor qtColour(Colour colour) {
    const Rgb rgb = rgbOf(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Labels, check boxes and radio buttons sit on the button face like the window itself.
void paintOnButtonFace(QWidget& widget) {
    widget.setBackgroundRole(QPalette::Button);
    widget.setAutoFillBackground(true);
}

QWidget* makeLabel(const ControlRow& row, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(qtText(row.text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(false);
    if (row.kind == Kind::Label)
        paintOnButtonFace(*label);
    // On the button face Qt would take the button-text colour; a label's colour is its own.
    label->setForegroundRole(QPalette::WindowText);
    if (row.colour != Colour::None) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qtColour(row.colour));
        label->setPalette(palette);
    }
    return label;
}

QWidget* makeEditBox(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    return edit;
}

// Installs the window's input filters, in this order, which is where the order is kept. Qt offers
// an event first to the application's filters, then to the watched object's own filters from the
// last installed back to the first, then to the object; a filter that takes an event ends its way.
//   1. The handlers, on the options and the button: they see right presses and take none.
//   2. The whole-number box, on 编辑框1: it takes printable characters.
//   3. The window's keys, on the window and every control but the labels: they take Tab,
//      Shift+Tab, Esc and the arrows. On 编辑框1 they see a key before 2 does; the two take no key
//      in common.
//   4. Dragging, on the window and the labels: it takes left presses there and the mouse until the
//      release. While the window follows the mouse, it takes every key among the application's
//      filters, which Qt asks before any object's, so that Esc puts the window back instead of
//      reaching 3 and closing the window; a separator bar takes the keys so while it tracks.
// The left-press focus of the options and the button (makeControl) takes nothing.
void installInputFilters(MainWindow& window, const WindowDescription& description) {
    bindHandlers(window, description.handlers);
    if (auto* deedTax = qobject_cast<QLineEdit*>(window.control(names::kDeedTax)))
        makeWholeNumberBox(*deedTax);
    installWindowKeys(window, description.controls);
    installWindowDrag(window, description.controls);
}

}  // namespace

QPoint windowPlace(const QRect& screen, const QRect& workArea) {
    const int left = centredAlong(kOuterWidth, screen.left(), screen.right() + 1);
    const int top = centredAlong(kOuterHeight, screen.top(), screen.bottom() + 1);
    return {keptInside(left, kClientWidth + kFrameRoomWidth, workArea.left(), workArea.right() + 1),
            keptInside(top, kClientHeight + kFrameRoomHeight, workArea.top(), workArea.bottom() + 1)};
}

MainWindow::MainWindow(const WindowDescription& description) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(qtText(kWindowTitle));
    setWindowIcon(programIcon());
    setFixedSize(kClientWidth, kClientHeight);
    paintOnButtonFace(*this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(windowPlace(screen->geometry(), screen->availableGeometry()));

    // Qt stacks a later sibling above an earlier one, so the bottom row is made first.
    const std::span<const ControlRow> rows = description.controls;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        QWidget* widget = makeControl(*row);
        widget->setObjectName(qtText(row->name));
        widget->setGeometry(row->left, row->top, row->width, row->height);
        if (row->font.face != Face::Gui)
            widget->setFont(controlFont(row->font));
        controls_.emplace(std::string(row->name), widget);
    }

    installInputFilters(*this, description);
    applyAccessibleNames(*this, rows, description.names, description.separatorNames);
}

void MainWindow::changeEvent(QEvent* event) {
    constexpr Qt::WindowStates kResized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & kResized))
        setWindowState(windowState() & ~kResized);
    QWidget::changeEvent(event);
}

QWidget* MainWindow::makeControl(const ControlRow& row) {
    switch (row.kind) {
    case Kind::EditBox:
        return makeEditBox(this);
    case Kind::Label:
    case Kind::TransparentLabel:
        return makeLabel(row, this);
    case Kind::CheckBox: {
        auto* check = new QCheckBox(qtText(row.text), this);
        paintOnButtonFace(*check);
        focusOnLeftPressOnly(*check);
        return check;
    }
    case Kind::RadioButton: {
        auto* radio = new LoanRadioButton(qtText(row.text), this);
        paintOnButtonFace(*radio);
        focusOnLeftPressOnly(*radio);
        return radio;
    }
    case Kind::PushButton: {
        auto* button = new QPushButton(qtText(row.text), this);
        button->setAutoDefault(false);
        button->setDefault(false);
        focusOnLeftPressOnly(*button);
        return button;
    }
    case Kind::SeparatorBar:
        return new SeparatorBar(qtColour(row.colour), this);
    }
    return nullptr;
}

QWidget* MainWindow::control(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

QLineEdit* MainWindow::box(std::string_view name) const { return qobject_cast<QLineEdit*>(control(name)); }

QAbstractButton* MainWindow::option(std::string_view name) const {
    QWidget* widget = control(name);
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        return static_cast<QAbstractButton*>(widget);
    return nullptr;
}

std::string MainWindow::readText(std::string_view name) const {
    const QLineEdit* edit = box(name);
    return edit ? edit->text().toStdString() : std::string();
}

void MainWindow::writeText(std::string_view name, std::string_view text) {
    if (QLineEdit* edit = box(name))
        edit->setText(qtText(text));
}

bool MainWindow::isChecked(std::string_view name) const {
    const QAbstractButton* button = option(name);
    return button && button->isChecked();
}

void MainWindow::setChecked(std::string_view name, bool checked) {
    if (QAbstractButton* button = option(name))
        button->setChecked(checked);
}

void MainWindow::setControlVisible(std::string_view name, bool visible) {
    if (QWidget* widget = control(name))
        widget->setVisible(visible);
}

bool MainWindow::isKeyboardStop(std::string_view name) const {
    const QWidget* widget = control(name);
    return widget && widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(this) && widget->isEnabled();
}

std::string_view MainWindow::focusedControl() const {
    const QWidget* focused = focusWidget();
    if (focused == this && hasFocus())
        return heldFocus_;
    if (!focused || !focused->hasFocus())
        return {};
    for (const auto& [name, widget] : controls_)
        if (widget == focused)
            return name;
    return {};
}

void MainWindow::focusControl(std::string_view name) {
    if (QWidget* widget = control(name))
        widget->setFocus(Qt::TabFocusReason);
}

void MainWindow::click(std::string_view name) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(name)))
        button->click();
}

void MainWindow::requestClose() { close(); }

void MainWindow::holdFocusFor(std::string_view name) {
    heldFocus_ = name;
    if (!name.empty())
        setFocus(Qt::OtherFocusReason);
}

}  // namespace feecalc::ui
