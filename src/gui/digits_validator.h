// Typing into the digit-only fields (the PIM and the PIN).
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace tessarn::gui {

/// Only digits can be typed. Unlike a plain pattern, it lets the user delete
/// characters of a text that a handler (or the design) put there, such as the
/// initial "Pin": an edit is refused only when it brings in a non-digit.
class DigitsTypingValidator : public QValidator {
public:
    explicit DigitsTypingValidator(QLineEdit* edit);
    State validate(QString& input, int&) const override;

private:
    static QString nonDigits(const QString& s);
    QString m_previous;
};

}  // namespace tessarn::gui
