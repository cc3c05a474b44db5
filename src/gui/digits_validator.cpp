/*
 * Judges each edit of a line edit against the text before it: textChanged keeps m_previous
 * current, so validate() can set the old non-digits against the new ones.
 */
#include "gui/digits_validator.h"

#include "window_logic/window_state.h"

namespace tessarn::gui {

DigitsTypingValidator::DigitsTypingValidator(QLineEdit* edit) : QValidator(edit) {
    m_previous = edit->text();
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_previous = t; });
}

QValidator::State DigitsTypingValidator::validate(QString& input, int&) const {
    const QString before = nonDigits(m_previous), after = nonDigits(input);
    if (after.isEmpty()) return Acceptable;
    // A subsequence of the old non-digits: characters were only removed.
    qsizetype j = 0;
    // Old "Pin", input "Pn1": P and n are found in order, j reaches 2, Intermediate. With "Pxn", j
    // stops at 1: Invalid.
    for (qsizetype i = 0; i < before.size() && j < after.size(); ++i)
        if (before[i] == after[j]) ++j;
    return j == after.size() ? Intermediate : Invalid;
}

QString DigitsTypingValidator::nonDigits(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!core::isTypedDigit(c.unicode())) out.append(c);
    return out;
}

}  // namespace tessarn::gui
