// The masking character of a single-line field as the record sets it.
#pragma once

#include <QProxyStyle>

namespace tessarn::gui {

/// The widget property that carries a field's masking character (0: none).
inline constexpr char kPasswordCharProperty[] = "tessarnPasswordChar";

/// Shows the masking character the record asks for (the platform styles pick
/// their own bullet otherwise), and never reveals the last typed character.
class PasswordCharStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

}  // namespace tessarn::gui
