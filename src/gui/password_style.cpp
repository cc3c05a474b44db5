/*
 * Answers two line-edit style hints from a property set on the widget itself and leaves all others
 * to the proxied style.
 */
#include "gui/password_style.h"

#include <QVariant>
#include <QWidget>

namespace tessarn::gui {

int PasswordCharStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    if (widget) {
        const QVariant ch = widget->property(kPasswordCharProperty);
        // An unset property and a 0 both fall through to the base style.
        if (ch.isValid() && ch.toInt() != 0) {
            if (hint == SH_LineEdit_PasswordCharacter) return ch.toInt();
            if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace tessarn::gui
