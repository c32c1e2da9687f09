#include "qt/widgets/whole_number_box.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "calc/whole_number.h"

namespace feecalc::ui {

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Control characters do their usual editing; of the printable ones only a sign and digits stay.
bool typeable(QChar c) { return c.unicode() < 32 || c == u'-' || isDigit(c); }

// An input method in full-width mode commits "１２" for 12: its digits and minus sign go in as
// their ASCII twins, which the tidying on focus-out and the calculation read.
QChar asciiTwin(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'０' && u <= u'９') || u == u'－')
        return QChar(static_cast<char16_t>(u - 0xFEE0));
    return c;
}

QString typeableOnly(const QString& text) {
    QString kept;
    for (QChar c : text) {
        c = asciiTwin(c);
        if (typeable(c))
            kept.append(c);
    }
    return kept;
}

class WholeNumberFilter : public QObject {
public:
    explicit WholeNumberFilter(QLineEdit& box) : QObject(&box), box_(box) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            return filterKey(*static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod: {
            auto& input = *static_cast<QInputMethodEvent*>(event);
            input.setCommitString(typeableOnly(input.commitString()), input.replacementStart(),
                                  input.replacementLength());
            return false;
        }
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                tidy();
            return false;
        default:
            return false;
        }
    }

private:
    // Keys outside the character range (Delete, the arrows, Home ...) edit as usual whatever text
    // the platform gives them, and so do Ctrl with a letter (select all, copy, paste ...), which
    // types a control character where it types anything.
    bool filterKey(QKeyEvent& key) {
        const auto modifiers = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (key.text().isEmpty() || (key.key() >= Qt::Key_Escape && key.key() != Qt::Key_unknown) ||
            modifiers == Qt::ControlModifier)
            return false;
        const QString kept = typeableOnly(key.text());
        if (kept == key.text())
            return false;
        if (!kept.isEmpty()) {
            QKeyEvent typed(key.type(), key.key(), key.modifiers(), kept, key.isAutoRepeat(), key.count());
            QCoreApplication::sendEvent(&box_, &typed);
        }
        return true;
    }

    void tidy() {
        const QString text = QString::fromStdString(wholeNumberText(box_.text().toStdString()));
        if (text == box_.text())
            return;
        const int caret = box_.hasSelectedText() ? box_.selectionStart() : box_.cursorPosition();
        box_.setText(text);
        box_.setCursorPosition(std::min(caret, static_cast<int>(text.size())));
    }

    QLineEdit& box_;
};
}  // namespace

void makeWholeNumberBox(QLineEdit& box) { box.installEventFilter(new WholeNumberFilter(box)); }

}  // namespace feecalc::ui
