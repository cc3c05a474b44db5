// The clipboard as password tools use it: a copied key is offered to
// clipboard managers as a secret and taken off the clipboard again after a
// while, but only while the clipboard still holds that key.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class QLineEdit;
class QMimeData;

namespace tessarn::gui {

/// The format that tells clipboard managers not to keep the text.
inline constexpr char kPasswordManagerHint[] = "x-kde-passwordManagerHint";

class KeyClipboard {
public:
    explicit KeyClipboard(QObject* context);
    ~KeyClipboard();
    KeyClipboard(const KeyClipboard&) = delete;
    KeyClipboard& operator=(const KeyClipboard&) = delete;

    /// Puts a secret on the clipboard and clears it after the delay.
    void copySecret(const QString& text);
    /// Puts a plain text on the clipboard (it replaces a copied secret).
    void copyPlain(const QString& text);
    /// Clears the clipboard if it still holds the secret copied last; a text
    /// copied since, here or elsewhere, stays.
    void clearIfStillOurs();
    /// Keeps what is selected in these fields off the X primary selection,
    /// and makes a copy from them (Ctrl+C, the menu) a secret copy: Copy
    /// Key's way is the one way a secret leaves the window.
    void keepOffSelection(std::vector<QLineEdit*> secretFields);
    void setDelay(int milliseconds) { m_delayMs = milliseconds; }
    int delay() const { return m_delayMs; }

    static QMimeData* secretMimeData(const QString& text);

private:
    void forget();
    bool selectionIsSecret() const;
    void dropSecretSelection();
    void keepCopiedSecretSecret();

    QObject* m_context;
    QString m_copied;
    QTimer m_timer;
    int m_delayMs;
    std::vector<QLineEdit*> m_secretFields;
};

}  // namespace tessarn::gui
