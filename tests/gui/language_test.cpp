// The window in the user's language: its captions, its logic's sentences and
// Qt's own menus in German, the fields' default contents as they are, and
// nothing cut off at the window's fixed size, in German and in English.
#include "gui/qt_frontend.h"
#include "gui/translators.h"
#include "i18n/translate.h"
#include "qstring_printer.h"
#include "window_logic/tessarn.h"
#include "window_logic/unit1.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using tessarn::app::Control;
using tessarn::gui::QtFrontEnd;
namespace fs = std::filesystem;

/// The language of the logic and of the window's translators while it lives;
/// the source texts again afterwards.
class LanguageScope {
public:
    explicit LanguageScope(const std::string& language) {
        tessarn::i18n::useLanguage(language);
        m_windowTranslated =
            m_translators.load(language, {QStringLiteral(TESSARN_GUI_TRANSLATIONS_DIR)});
        m_translators.install();
    }
    ~LanguageScope() {
        m_translators.remove();
        tessarn::i18n::useLanguage("");
    }
    bool windowTranslated() const { return m_windowTranslated; }

private:
    tessarn::gui::WindowTranslators m_translators;
    bool m_windowTranslated = false;
};

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        m_path = fs::temp_directory_path() / ("tessarn-language-" + std::to_string(rd()));
        fs::create_directories(m_path / "profiles");
        fs::permissions(m_path / "profiles", fs::perms::owner_all);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// The window started in a language, shown at its fixed size.
class LanguageWindow {
public:
    explicit LanguageWindow(const std::string& name)
        : language(name),
          fe(tessarn::app::initialWindowState(
                 {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}),
             folder.path()),
          tessarn(fe, unit) {
        fe.setMessagePresenter([](const tessarn::gui::BoxMessage&) {});
        fe.showCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fe.window()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return fe.pimEstimateKnown(); }, 60000));
    }
    ~LanguageWindow() { fe.stopWork(); }

    template <class W>
    W* get(Control c) {
        auto* w = qobject_cast<W*>(fe.widget(c));
        EXPECT_NE(w, nullptr);
        return w;
    }

    LanguageScope language;
    TempFolder folder;
    tessarn::app::Unit1 unit;
    QtFrontEnd fe;
    tessarn::app::TTessarn tessarn;
};

// ---------------------------------------------------------------------------
// Measuring: the text by its font's metrics against the room the widget's
// style gives it.

struct Fit {
    QSize need;
    QRect room;
    bool fits() const { return need.width() <= room.width() && need.height() <= room.height(); }
};

Fit labelFit(const QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    if (!label.wordWrap()) return {metrics.size(0, text), room};
    // Wrapped: as high as its lines are, and no word wider than the label.
    const QRect lines =
        metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20),
                             static_cast<int>(Qt::TextWordWrap | label.alignment()), text);
    return {lines.size(), room};
}

Fit buttonFit(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = button.rect();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
    if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    return {QFontMetrics(button.font()).size(Qt::TextShowMnemonic, button.text()), room};
}

// A title starts where the style puts its label and may run to the box's edge.
Fit groupBoxFit(const QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const QRect room(label.topLeft(), QPoint(box.rect().right(), label.bottom()));
    return {QFontMetrics(box.font()).size(Qt::TextShowMnemonic, box.title()), room};
}

QString describe(const QWidget& w, const QString& text, const Fit& fit) {
    return QStringLiteral("%1 '%2': needs %3x%4, has %5x%6")
        .arg(QString::fromLatin1(w.metaObject()->className()), text)
        .arg(fit.need.width())
        .arg(fit.need.height())
        .arg(fit.room.width())
        .arg(fit.room.height());
}

/// Every text of the window that does not fit: the labels, buttons and group
/// box titles that show (and those of the busy panel, which shows during
/// work), and every widget that reaches beyond its parent.
QStringList clippedTexts(QtFrontEnd& fe) {
    QStringList clipped;
    QWidget* window = fe.window();
    QWidget* busyPanel = fe.operationLabel()->parentWidget();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) && !busyPanel->isAncestorOf(w)) continue;
        QString text;
        Fit fit;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            text = label->text();
            fit = labelFit(*label, text);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            text = button->text();
            fit = buttonFit(*button);
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            text = box->title();
            fit = groupBoxFit(*box);
        } else {
            continue;
        }
        if (!w->parentWidget()->rect().contains(w->geometry()))
            clipped << QStringLiteral("%1 '%2' reaches beyond its parent")
                           .arg(QString::fromLatin1(w->metaObject()->className()), text);
        if (!text.isEmpty() && !fit.fits()) clipped << describe(*w, text, fit);
    }
    return clipped;
}

/// The sources of one context in the translation files of the layers below
/// the window, as the code marks them.
std::vector<std::string> sourcesOf(const QString& context) {
    std::vector<std::string> sources;
    for (const char* file : {"core_de.ts", "handlers_de.ts"}) {
        QFile ts(QStringLiteral(TESSARN_TRANSLATIONS_SOURCE_DIR "/") + QString::fromLatin1(file));
        EXPECT_TRUE(ts.open(QIODevice::ReadOnly)) << file;
        QXmlStreamReader xml(&ts);
        QString current;
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement()) continue;
            if (xml.name() == QStringLiteral("name"))
                current = xml.readElementText();
            else if (xml.name() == QStringLiteral("source") && current == context)
                sources.push_back(xml.readElementText().toStdString());
        }
    }
    EXPECT_FALSE(sources.empty()) << "no texts of the context " << context.toStdString();
    return sources;
}

/// A marked text in the language in use, with %1 filled in.
QString inLanguage(const char* context, const std::string& source) {
    const std::u16string text =
        tessarn::i18n::arg(tessarn::i18n::tr16(context, source.c_str()), {u"Alice"});
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

/// Every sentence of a context shown in `label`, with %1 filled in: those
/// that do not fit.
QStringList clippedSentences(QLabel* label, const char* context) {
    QStringList clipped;
    const QString before = label->text();
    for (const std::string& source : sourcesOf(QString::fromLatin1(context))) {
        const QString text = inLanguage(context, source);
        label->setText(text);
        const Fit fit = labelFit(*label, text);
        if (!fit.fits()) clipped << describe(*label, text, fit);
    }
    label->setText(before);
    return clipped;
}

// ---------------------------------------------------------------------------

class WindowLanguages : public testing::TestWithParam<const char*> {};

TEST_P(WindowLanguages, NothingIsCutOffAtTheFixedSize) {
    LanguageWindow w(GetParam());
    ASSERT_EQ(w.fe.window()->size(), QSize(1095, 466));
    const QStringList clipped = clippedTexts(w.fe);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

TEST_P(WindowLanguages, EveryStatusSentenceAndOperationNameFits) {
    LanguageWindow w(GetParam());
    QStringList clipped = clippedSentences(w.get<QLabel>(Control::Status), "Status");
    clipped << clippedSentences(w.fe.operationLabel(), "Operation");
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguages, testing::Values("", "de"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(*param.param ? param.param : "source");
                         });

TEST(WindowLanguage, GermanShowsGermanCaptionsSentencesAndQtsOwnMenus) {
    LanguageWindow w("de");
    ASSERT_TRUE(w.language.windowTranslated());
    EXPECT_EQ(w.get<QGroupBox>(Control::KeySetupGroupBox)->title(),
              QStringLiteral("Schlüsseleinrichtung"));
    EXPECT_EQ(w.get<QGroupBox>(Control::BuddylistGroupBox)->title(),
              QStringLiteral("Meine Kontakte"));
    EXPECT_EQ(w.get<QPushButton>(Control::Calc)->text(), QStringLiteral("Schlüssel erzeugen"));
    EXPECT_EQ(w.get<QPushButton>(Control::AddBuddyBtn)->text(),
              QStringLiteral("Kontakt hinzufügen/aktualisieren"));
    EXPECT_EQ(w.get<QCheckBox>(Control::CheckHidePWFields)->text(),
              QStringLiteral("Zeichen verbergen"));
    EXPECT_EQ(w.get<QLabel>(Control::Status)->text(), QStringLiteral("Status"));
    EXPECT_EQ(w.fe.cancelButton()->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(w.get<QLineEdit>(Control::X1)->accessibleName(), QStringLiteral("Sonderzeichen 1"));
    EXPECT_EQ(w.get<QPushButton>(Control::Cipher)->toolTip(),
              QStringLiteral("DIE NACHRICHT IM TEXTFENSTER VERSCHLÜSSELN"));

    // The logic's sentences, through the window.
    QTest::mouseClick(w.fe.widget(Control::Default), Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, w.fe.widget(Control::Default)->height() / 2));
    EXPECT_EQ(w.get<QLabel>(Control::Status)->text(),
              QStringLiteral("Sie haben die Paranoia-Sonderzeichen gewählt. Gute Wahl!"));

    // Qt's own texts: the key field's context menu.
    QMenu* menu = w.get<QLineEdit>(Control::O)->createStandardContextMenu();
    QStringList actions;
    for (const QAction* action : menu->actions()) actions << action->text().section('\t', 0, 0);
    delete menu;
    EXPECT_TRUE(actions.contains(QStringLiteral("&Rückgängig"))) << actions.join('|').toStdString();
}

// The contents are key-derivation inputs and the cues stand in their place:
// neither changes with the language.
TEST(WindowLanguage, GermanKeepsTheFieldsDefaultContents) {
    LanguageWindow w("de");
    const std::pair<Control, QString> contents[] = {
        {Control::I, QStringLiteral("Password10")},
        {Control::K, QStringLiteral("SampleAPassphrase19")},
        {Control::X1, QStringLiteral(" ")},
        {Control::O, QStringLiteral("O")},
        {Control::Iter, QStringLiteral("1337")},
        {Control::BuddyNameEdit, QStringLiteral("Add BuddyName")},
        {Control::Pin, QStringLiteral("Pin")},
    };
    for (const auto& [control, text] : contents) EXPECT_EQ(w.get<QLineEdit>(control)->text(), text);
    EXPECT_EQ(w.fe.state()[Control::Message].text, u"Secret Message\r\n\r\n\r\n");
    EXPECT_EQ(w.fe.state()[Control::HashSalt1].text, u"HashSalt1");
    EXPECT_EQ(w.get<QLineEdit>(Control::I)->placeholderText(),
              QStringLiteral("Enter your password here"));
}

}  // namespace
