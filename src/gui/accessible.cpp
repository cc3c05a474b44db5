/*
 * Gives chosen widgets accessible interfaces that report their names, states, actions and children
 * as the window means them. Each exposeAs function builds an interface for one widget and
 * registers it with Qt, which owns it from then on. The interfaces keep no copy of what a widget
 * shows: they read its text, state or children at each query, so a later change needs no update
 * here. The names built here pass through nameOr, which lets an accessible name set on the widget
 * override them. exposeAnew works the other way round, discarding an interface already in use so
 * that a fresh one is made.
 */
#include "gui/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVariant>

namespace tessarn::gui {

namespace {

// "&Encrypt" reads "Encrypt"; "&&" is a literal ampersand.
QString withoutMnemonic(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the marker and copies whatever follows it, so "Save && &Quit" gives "Save & Quit":
        // the second ampersand of the pair is copied without being taken for a marker. An
        // ampersand at the very end has nothing to mark and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        out.push_back(caption[i]);
    }
    return out;
}

// The name set on the widget wins, as everywhere in Qt.
QString nameOr(const QWidget* w, const QString& otherwise) {
    const QString set = w->accessibleName();
    return set.isEmpty() ? otherwise : set;
}

// A radio button or check box whose actions click it, as the mouse does:
// the window acts on clicks (Qt's own toggle action would only flip the
// state, and the record would never hear of it).
class CheckableAccessible : public QAccessibleWidget {
public:
    CheckableAccessible(QAbstractButton* b, QAccessible::Role role) : QAccessibleWidget(b, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return nameOr(widget(), withoutMnemonic(button()->text()));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The base class knows only general widget state, so the check state has to be added here.
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        // A disabled button offers neither action, though the base class may still add its own.
        if (widget()->isEnabled()) names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) {
            // The button may have been disabled since the names were read, so this is tested
            // again. Either action ends here even then and never reaches the base class.
            if (widget()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() || action == toggleAction()) return {};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Name and value are both the sentence on display, so a reader that asks for either gets the same
// answer.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* l) : QAccessibleWidget(l, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return nameOr(widget(), static_cast<QLabel*>(widget())->text());
        return QAccessibleWidget::text(t);
    }
};

class ValueLabelAccessible : public QAccessibleWidget {
public:
    ValueLabelAccessible(QLabel* l, QString caption, QString format)
        : QAccessibleWidget(l, QAccessible::StaticText),
          m_caption(std::move(caption)),
          m_format(std::move(format)) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString value = static_cast<QLabel*>(widget())->text();
        // An empty value would leave a hole in the format, so the caption stands alone: with the
        // format "%1 characters", "12" reads "12 characters".
        return nameOr(widget(), value.isEmpty() ? m_caption : m_format.arg(value));
    }

private:
    QString m_caption, m_format;
};

// Chooses between two wordings by comparing the number shown with the field's current length. With
// 12 units in the field, "12" is read from m_length and "16" from m_other.
class LengthLabelAccessible : public QAccessibleWidget {
public:
    LengthLabelAccessible(QLabel* l, const QLineEdit* counted, QString length, QString other)
        : QAccessibleWidget(l, QAccessible::StaticText),
          m_counted(counted),
          m_length(std::move(length)),
          m_other(std::move(other)) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString value = static_cast<QLabel*>(widget())->text();
        bool number = false;
        const qsizetype shown = value.toLongLong(&number);
        // Text that is no number, or a field already destroyed, falls back to m_length. size()
        // counts UTF-16 units, so the label has to count the same way for the two to match.
        const bool other = number && m_counted && shown != m_counted->text().size();
        return nameOr(widget(), (other ? m_other : m_length).arg(value));
    }

private:
    QPointer<const QLineEdit> m_counted;
    QString m_length, m_other;
};

// The caption label may be destroyed before the group; the QPointer then turns null and the group
// takes its fallback name, as it does for an empty caption.
class CaptionedGroupAccessible : public QAccessibleWidget {
public:
    CaptionedGroupAccessible(QWidget* group, const QLabel* caption, QString otherwise)
        : QAccessibleWidget(group, QAccessible::Grouping),
          m_caption(caption),
          m_otherwise(std::move(otherwise)) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString shown = m_caption ? m_caption->text() : QString();
        return nameOr(widget(), shown.isEmpty() ? m_otherwise : shown);
    }

private:
    QPointer<const QLabel> m_caption;
    QString m_otherwise;
};

// Windows parented to the box are not part of its content. A hidden child stays exposed unless it
// carries the property, and isHidden looks at the child's own flag, not at whether its parents are
// on screen.
bool exposed(const QWidget* w) {
    return !w->isWindow() &&
           !(w->isHidden() && w->property(kNotExposedWhileHiddenProperty).toBool());
}

// Count, lookup and index all go through children(), so they agree on which widgets are left out.
// An index holds only until a flagged child is shown or hidden, since the list is built anew for
// each call.
class GroupBoxAccessible : public QAccessibleWidget {
public:
    explicit GroupBoxAccessible(QGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return nameOr(widget(), withoutMnemonic(static_cast<QGroupBox*>(widget())->title()));
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = children();
        if (index < 0 || index >= list.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(list[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // An object that is no widget casts to null, which the list never holds, so the result is
        // -1.
        return static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> children() const {
        QList<QWidget*> list;
        // Only direct children count; layouts and other plain objects among them fail the cast.
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && exposed(w)) list.append(w);
        return list;
    }
};

}  // namespace

void exposeAsWindow(QWidget* window) {
    QAccessible::registerAccessibleInterface(new QAccessibleWidget(window, QAccessible::Window));
}

void exposeAsRadioButton(QRadioButton* button) {
    QAccessible::registerAccessibleInterface(
        new CheckableAccessible(button, QAccessible::RadioButton));
}

void exposeAsCheckBox(QCheckBox* box) {
    QAccessible::registerAccessibleInterface(new CheckableAccessible(box, QAccessible::CheckBox));
}

void exposeAsStatusLine(QLabel* label) {
    QAccessible::registerAccessibleInterface(new StatusLineAccessible(label));
}

void exposeAsValueLabel(QLabel* label, const QString& caption, const QString& format) {
    QAccessible::registerAccessibleInterface(new ValueLabelAccessible(label, caption, format));
}

void exposeAsLengthLabel(QLabel* label, const QLineEdit* counted, const QString& length,
                         const QString& other) {
    QAccessible::registerAccessibleInterface(
        new LengthLabelAccessible(label, counted, length, other));
}

void exposeAsNotification(QWidget* notification) {
    QAccessible::registerAccessibleInterface(
        new QAccessibleWidget(notification, QAccessible::Notification));
}

void exposeAsGroupNamedBy(QWidget* group, const QLabel* caption, const QString& otherwise) {
    QAccessible::registerAccessibleInterface(
        new CaptionedGroupAccessible(group, caption, otherwise));
}

// The order matters: the destroyed event refers to the old interface and must go out while that is
// still registered. Deleting it makes the next query build a new one from Qt's factories, so a
// widget registered by one of the exposeAs functions needs registering again to keep its special
// interface.
void exposeAnew(QWidget* widget) {
    // Without an active accessibility client there is no reader holding on to an old object.
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* old = QAccessible::queryAccessibleInterface(widget);
    if (!old) return;
    QAccessibleEvent destroyed(old, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&destroyed);
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleEvent created(widget, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    // The reader's focus was on the object just destroyed, so it has to be told that the new one
    // holds it.
    if (widget->hasFocus()) {
        QAccessibleEvent focus(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Children added or flagged after this call are taken into account too.
void exposeAsGroup(QGroupBox* box) {
    QAccessible::registerAccessibleInterface(new GroupBoxAccessible(box));
}

}  // namespace tessarn::gui
