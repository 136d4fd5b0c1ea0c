/*
 * Checks the properties dialog and the device dialog: their fixed look, that values set from a
 * document come back unchanged, and above all how the interval field behaves. A field value below
 * 40 ms is handed back as 40, except that a document interval of 0 stays 0 while the field stays
 * at 0. The frame-rate label shows 1000 divided by the interval with two decimals in the default
 * locale, or "--" for 0. LocaleGuard pins that locale for the tests that compare decimal text, and
 * fillNewDocument sets the header as a new document would before the checks.
 */
#include "widgets/devicedialog.h"
#include "widgets/propertiesdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vistrel {
namespace {

/// Switches the default locale for one test and restores it afterwards.
class LocaleGuard {
public:
    // saved is default-constructed before this body runs, so it holds the previous default locale;
    // the destructor puts it back even when an ASSERT leaves the test early.
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(saved); }

private:
    QLocale saved;
};

/// Fills the dialog the way the document window does for a new document.
void fillNewDocument(PropertiesDialog &dialog, quint16 interval = 100, quint8 typ = 0)
{
    // Only typ and interval vary between tests; the header values stay fixed so tests can check
    // that each one comes back unchanged.
    dialog.setTyp(typ);
    dialog.setInterval(interval);
    dialog.setHeaderHeight(64);
    dialog.setHeaderWidth(256);
    dialog.setVersion(5);
    dialog.setTech(0xDD);
    dialog.setMinRead(3);
}

TEST(PropertiesDialog, ShowsTheHeaderOfANewDocument)
{
    LocaleGuard locale(QLocale::c());
    PropertiesDialog dialog;
    fillNewDocument(dialog);

    EXPECT_EQ(dialog.windowTitle(), "Properties");
    // The size is fixed; a change in layout or fonts that resized the dialog would fail here.
    EXPECT_EQ(dialog.size(), QSize(258, 282));
    EXPECT_EQ(dialog.property("helpTopic").toInt(), 324);
    EXPECT_EQ(dialog.widthText->text(), "256");
    EXPECT_EQ(dialog.heightText->text(), "64");
    EXPECT_FALSE(dialog.widthText->isEnabled());
    EXPECT_FALSE(dialog.heightText->isEnabled());
    EXPECT_EQ(dialog.versionLabel->text(), "5");
    EXPECT_EQ(dialog.typeBox->currentText(), "Still Images");
    EXPECT_EQ(dialog.coloursBox->currentText(), "12 Bit (4096)");
    EXPECT_EQ(dialog.intervalField->value(), 100);
    // 1000 / 100 ms = 10.00 fps, written with a point because the C locale is in force.
    EXPECT_EQ(dialog.fpsLabel->text(), "(10.00 fps)");
    EXPECT_EQ(dialog.widthText->toolTip(), "KBM Width");
    EXPECT_EQ(dialog.heightText->toolTip(), "KBM Height");
    EXPECT_EQ(dialog.typeBox->toolTip(), "KBM Type");
    EXPECT_EQ(dialog.coloursBox->toolTip(), "Color Mode");
    EXPECT_EQ(dialog.intervalField->toolTip(), "Frame Interval");
    EXPECT_EQ(dialog.abortButton->text(), "&Abort");
    EXPECT_EQ(dialog.abortButton->toolTip(), "Abort Editing Properties");
    EXPECT_EQ(dialog.okButton->text(), "&Ok");
    EXPECT_EQ(dialog.okButton->toolTip(), "Apply Changes");
    // As the default button, OK is what Return triggers.
    EXPECT_TRUE(dialog.okButton->isDefault());

    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    for (const char *text : {"KBM File Configuration", "Dimension:", "X",
                             "Version:", "File Type:", "Colors:", "Interval:", "ms"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;

    // Values shown but not edited come back unchanged.
    EXPECT_EQ(dialog.version(), 5);
    EXPECT_EQ(dialog.tech(), 0xDD);
    EXPECT_EQ(dialog.minRead(), 3);
    EXPECT_EQ(dialog.headerWidth(), 256);
    EXPECT_EQ(dialog.headerHeight(), 64);
    EXPECT_EQ(dialog.typ(), 0);
    EXPECT_EQ(dialog.interval(), 100);
}

TEST(PropertiesDialog, TypeEntriesAndSelection)
{
    PropertiesDialog dialog;
    // Only two file types are offered; coloursBox holds just one colour mode.
    ASSERT_EQ(dialog.typeBox->count(), 2);
    EXPECT_EQ(dialog.typeBox->itemText(0), "Still Images");
    EXPECT_EQ(dialog.typeBox->itemText(1), "Movie");
    ASSERT_EQ(dialog.coloursBox->count(), 1);

    dialog.setTyp(1);
    EXPECT_EQ(dialog.typeBox->currentText(), "Movie");
    EXPECT_EQ(dialog.typ(), 1);
    dialog.typeBox->setCurrentIndex(0);
    EXPECT_EQ(dialog.typ(), 0);

    // An unknown type shows no entry and survives OK unchanged.
    dialog.setTyp(7);
    // An index of -1 means no entry is shown, yet typ() still returns the stored 7, so an unknown
    // type passes through OK unchanged.
    EXPECT_EQ(dialog.typeBox->currentIndex(), -1);
    EXPECT_EQ(dialog.typ(), 7);
    dialog.typeBox->setCurrentIndex(1);
    // Once the user picks an entry, that choice replaces the stored unknown value.
    EXPECT_EQ(dialog.typ(), 1);
}

TEST(PropertiesDialog, SteppingDownStopsAtFortyMilliseconds)
{
    LocaleGuard locale(QLocale::c());
    PropertiesDialog dialog;
    fillNewDocument(dialog);

    // Each step is 20 ms: 100 goes to 80, then 60, then 40, and a fourth step stays at 40 because
    // a nonzero interval is never handed back below 40. The rates are 1000/80 = 12.50, 1000/60 =
    // 16.67 and 1000/40 = 25.00.
    const std::vector<std::pair<int, QString>> steps = {
        {80, "(12.50 fps)"}, {60, "(16.67 fps)"}, {40, "(25.00 fps)"}, {40, "(25.00 fps)"}};
    for (const auto &[value, text] : steps) {
        dialog.intervalField->stepDown();
        EXPECT_EQ(dialog.intervalField->value(), value);
        EXPECT_EQ(dialog.fpsLabel->text(), text);
    }
    EXPECT_EQ(dialog.interval(), 40);

    dialog.intervalField->stepUp();
    // One 20 ms step up from 40 gives 60.
    EXPECT_EQ(dialog.interval(), 60);
}

TEST(PropertiesDialog, ArrowKeysStepAndTypedValuesCount)
{
    PropertiesDialog dialog;
    fillNewDocument(dialog);
    // Shown and focused, so the key events go through the spin box's normal key handling.
    dialog.show();
    dialog.intervalField->setFocus();

    QTest::keyClick(dialog.intervalField, Qt::Key_Up);
    // Up from 100 adds one 20 ms step.
    EXPECT_EQ(dialog.intervalField->value(), 120);
    QTest::keyClick(dialog.intervalField, Qt::Key_Down);
    QTest::keyClick(dialog.intervalField, Qt::Key_Down);
    EXPECT_EQ(dialog.intervalField->value(), 80);

    auto *edit = dialog.intervalField->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isReadOnly());
    // Selecting all makes the typed digits replace the current "80" rather than join it.
    edit->selectAll();
    QTest::keyClicks(dialog.intervalField, "250");
    QTest::keyClick(dialog.intervalField, Qt::Key_Return);
    // Return commits the typed text, and interval() reads the committed value.
    EXPECT_EQ(dialog.intervalField->value(), 250);
    EXPECT_EQ(dialog.interval(), 250);
}

/// What the dialog may hand back for a field value @p value of a document whose interval was @p document.
int allowedInterval(int value, int document)
{
    // Zero survives only when the document already had zero; any other value under 40, including a
    // 0 reached from a nonzero document, becomes 40. For example, page down from 100 reaches
    // max(0, -100) = 0 with document 100, giving 40, while typed 41 stays 41.
    if (value == 0 && document == 0)
        return 0;
    return value < 40 ? 40 : value;
}

TEST(PropertiesDialog, NoWayOfEnteringTheIntervalHandsBackLessThanFortyButAKeptZero)
{
    // Each way of changing the field, with the value the field itself would reach
    // (page steps are ten single steps of 20 ms, the field stops at 0).
    struct Case {
        const char *way;
        quint16 document;
        std::function<void(QSpinBox *)> enter;
        int reached;
    };
    // Builds an action that presses one key a given number of times on the field.
    auto keys = [](Qt::Key key, int times) {
        return [key, times](QSpinBox *field) {
            for (int i = 0; i < times; ++i)
                QTest::keyClick(field, key);
        };
    };
    // Replaces the field's text; with enter false nothing commits it, yet the expectations still
    // require interval() and value() to show the typed number, clamped.
    auto typed = [](const char *text, bool enter) {
        return [text, enter](QSpinBox *field) {
            field->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(field, text);
            if (enter)
                QTest::keyClick(field, Qt::Key_Return);
        };
    };
    // In a Qt spin box, Ctrl with the wheel steps by ten single steps, so one notch down (delta
    // -120) moves 200 ms, as the case's reached value assumes.
    auto ctrlWheelDown = [](QSpinBox *field) {
        QWheelEvent wheel(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
    };
    const Case cases[] = {
        {"page down from 100", 100, keys(Qt::Key_PageDown, 1), std::max(0, 100 - 10 * 20)},
        {"page down from 240", 240, keys(Qt::Key_PageDown, 1), std::max(0, 240 - 10 * 20)},
        {"page down from 60", 60, keys(Qt::Key_PageDown, 1), std::max(0, 60 - 10 * 20)},
        {"page down, document had 0", 0, keys(Qt::Key_PageDown, 1), 0},
        {"page up then page down, document had 0", 0,
         [](QSpinBox *field) {
             // Page up from 0 reaches 200 and page down returns to 0; because the document had 0,
             // that 0 is kept.
             QTest::keyClick(field, Qt::Key_PageUp);
             QTest::keyClick(field, Qt::Key_PageDown);
         },
         std::max(0, 10 * 20 - 10 * 20)},
        {"ctrl+wheel down from 100", 100, ctrlWheelDown, std::max(0, 100 - 10 * 20)},
        {"five steps down from 100", 100, keys(Qt::Key_Down, 5), std::max(0, 100 - 5 * 20)},
        {"typed 0", 100, typed("0", true), 0},
        {"typed 0, document had 0", 0, typed("0", true), 0},
        {"typed 5", 100, typed("5", true), 5},
        {"typed 39 without Enter", 100, typed("39", false), 39},
        {"typed 41", 100, typed("41", true), 41},
        {"typed 1000 without Enter", 0, typed("1000", false), 1000},
    };
    for (const Case &c : cases) {
        PropertiesDialog dialog;
        fillNewDocument(dialog, c.document);
        dialog.show();
        dialog.intervalField->setFocus();
        c.enter(dialog.intervalField);
        const int expected = allowedInterval(c.reached, c.document);
        EXPECT_EQ(dialog.interval(), expected) << c.way;
        // The field itself must also show the clamped value, so it never displays less than 40
        // except for a kept 0.
        EXPECT_EQ(dialog.intervalField->value(), expected) << c.way;
    }
}

TEST(PropertiesDialog, IntervalRules)
{
    LocaleGuard locale(QLocale::c());
    struct Case {
        quint16 documentInterval;
        int shown;
        QString fps;
    };
    // Document intervals from 1 to 39 are raised to 40 on loading, 0 shows "--" for no frame rate,
    // and 65535 gives 1000/65535 ≈ 0.0153, which rounds to "0.02".
    const Case cases[] = {
        {0, 0, "--"},
        {30, 40, "(25.00 fps)"},
        {1, 40, "(25.00 fps)"},
        {39, 40, "(25.00 fps)"},
        {40, 40, "(25.00 fps)"},
        {60, 60, "(16.67 fps)"},
        {100, 100, "(10.00 fps)"},
        {65535, 65535, "(0.02 fps)"},
    };
    for (const Case &c : cases) {
        PropertiesDialog dialog;
        fillNewDocument(dialog, c.documentInterval);
        EXPECT_EQ(dialog.intervalField->value(), c.shown) << c.documentInterval;
        EXPECT_EQ(dialog.fpsLabel->text(), c.fps) << c.documentInterval;
        EXPECT_EQ(dialog.interval(), c.shown) << c.documentInterval;
    }
}

TEST(PropertiesDialog, IntervalZeroStaysZeroAndCannotGoBelow)
{
    PropertiesDialog dialog;
    fillNewDocument(dialog, 0);
    // The field stops at 0, so stepping down from a kept 0 leaves it there.
    dialog.intervalField->stepDown();
    EXPECT_EQ(dialog.interval(), 0);
    EXPECT_EQ(dialog.fpsLabel->text(), "--");
    // One step up from 0 gives 20, which the dialog raises to 40.
    dialog.intervalField->stepUp();
    EXPECT_EQ(dialog.interval(), 40);
}

TEST(PropertiesDialog, FrameRateUsesTheLocaleDecimalSeparator)
{
    LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    PropertiesDialog dialog;
    // A new dialog already shows 10,00 fps, that is, an interval of 100 before any set call,
    // written with the German decimal comma.
    EXPECT_EQ(dialog.fpsLabel->text(), "(10,00 fps)");
    dialog.setInterval(60);
    EXPECT_EQ(dialog.fpsLabel->text(), "(16,67 fps)");
}

TEST(PropertiesDialog, ButtonsGiveOkOrAbort)
{
    // Each button must end the dialog exactly once: OK with Accepted, Abort with Rejected.
    for (const bool ok : {true, false}) {
        PropertiesDialog dialog;
        fillNewDocument(dialog);
        dialog.show();
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::mouseClick(ok ? dialog.okButton : dialog.abortButton, Qt::LeftButton);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(DeviceDialog, LooksAsDesigned)
{
    DeviceDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Choose Target Device");
    EXPECT_EQ(dialog.size(), QSize(296, 39));
    EXPECT_EQ(dialog.property("helpTopic").toInt(), 320);
    // Neither a close button nor a system menu is offered on this dialog.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.deviceBox->toolTip(), "Choose your Device");
    EXPECT_EQ(dialog.deviceBox->currentIndex(), 0);
    EXPECT_EQ(dialog.okButton->text(), "&Ok");
    EXPECT_TRUE(dialog.okButton->isDefault());

    // The four entries in order, each ending in "(v5)"; the third one keeps its double space.
    const QStringList expected = {
        QString::fromUtf8("Kennwood® KDC-PSW9531 (v5)"), QString::fromUtf8("Kennwood® KDC-MP928 (v5)"),
        QString::fromUtf8("Kennwood®  XXV-01D (v5)"), QString::fromUtf8("Kennwood® L909 (v5)")};
    QStringList entries;
    for (int i = 0; i < dialog.deviceBox->count(); ++i)
        entries << dialog.deviceBox->itemText(i);
    EXPECT_EQ(entries, expected);
}

TEST(DeviceDialog, EveryDeviceYieldsVersionFive)
{
    // Every offered entry ends in "(v5)", so whichever one is picked, OK yields version 5.
    for (int index = 0; index < 4; ++index) {
        DeviceDialog dialog;
        dialog.show();
        dialog.deviceBox->setCurrentIndex(index);
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        ASSERT_EQ(finished.count(), 1) << index;
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
        EXPECT_EQ(dialog.version(), 5) << index;
    }
}

TEST(DeviceDialog, VersionComesFromTheDigitBeforeTheClosingParenthesis)
{
    struct Case {
        QString entry;
        int version;
    };
    // The digit before the closing parenthesis is the version: "(v7)" gives 7 and "(v0)" gives 0.
    // Entries without that form, the empty one included, fall back to 5.
    const Case cases[] = {{"Future unit (v7)", 7}, {"No version", 5}, {"x", 5}, {"", 5}, {"(v0)", 0}};
    for (const Case &c : cases) {
        DeviceDialog dialog;
        dialog.deviceBox->clear();
        dialog.deviceBox->addItem(c.entry);
        // confirm() is called directly, without showing the dialog, and must still set the version
        // and accept.
        dialog.confirm();
        EXPECT_EQ(dialog.version(), c.version) << c.entry.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

} // namespace
} // namespace vistrel
