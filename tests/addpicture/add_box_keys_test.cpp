// A message box shown from the Add Picture dialog keeps the key that answers it: the
// key's repeats and its release never reach the dialog below (its default Apply, its
// Escape), and a key held since before the box showed does not answer the box.

#include "addfixture.h"

#include "support/dialogwatch.h"
#include "widgets/qtmessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace vistrel::test {
namespace {

/// A key as the keyboard sends it.
struct BoxKeyRow {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
    /// What a fresh press of the key does to the dialog once the box's key is let go.
    QDialog::DialogCode freshPress;
};

/// Sends @p type of @p row's key to @p receiver through the application, as the window system does.
void sendBoxKey(QWidget *receiver, QEvent::Type type, const BoxKeyRow &row, bool autoRepeat)
{
    QKeyEvent event(type, row.key, row.modifiers, QString::fromLatin1(row.text), autoRepeat);
    QApplication::sendEvent(receiver, &event);
}

/// Installs the program's own message boxes for its lifetime, then hands back to @p recorder.
class ScopedQtMessages {
public:
    explicit ScopedQtMessages(Messages *recorder) : recorder(recorder) { Messages::install(&boxes); }
    ~ScopedQtMessages() { Messages::install(recorder); }
    ScopedQtMessages(const ScopedQtMessages &) = delete;
    ScopedQtMessages &operator=(const ScopedQtMessages &) = delete;

private:
    QtMessages boxes;
    Messages *recorder;
};

} // namespace

TEST_F(AddDialogTest, TheKeyThatClosesAMessageBoxNeverReachesTheDialogBelow)
{
    const BoxKeyRow rows[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", QDialog::Accepted},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", QDialog::Accepted},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", QDialog::Rejected},
    };
    const QString path = save("p.bmp", patternPicture(400, 200));
    ScopedQtMessages boxes(&messages);
    for (const BoxKeyRow &row : rows) {
        SCOPED_TRACE(row.name);
        AddPictureDialog &d = open(path);
        QApplication::setActiveWindow(&d);

        bool stayedForRepeat = false;
        bool closedByPress = false;
        QString shownText;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            shownText = box->text();
            QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
            // Repeats of a key held since before the box showed: no answer.
            sendBoxKey(focus, QEvent::KeyPress, row, true);
            stayedForRepeat = box->isVisible();
            // The user presses the key: the box closes at once, the key still down.
            sendBoxKey(focus, QEvent::KeyPress, row, false);
            closedByPress = !box->isVisible();
            if (!closedByPress)
                box->done(QMessageBox::Ok);
        });
        // Too small a size shows a box from the dialog.
        setFields(0, 0, 9, 50);
        EXPECT_EQ(shownText, QStringLiteral("Please set H and W values higher than 19 pixels!"));
        EXPECT_TRUE(stayedForRepeat);
        EXPECT_TRUE(closedByPress);

        // The key is held a moment: its repeats and its release come to the dialog.
        for (int i = 0; i < 3; ++i)
            sendBoxKey(&d, QEvent::KeyPress, row, true);
        sendBoxKey(&d, QEvent::KeyRelease, row, false);
        EXPECT_TRUE(d.isVisible()) << "the box's key reached the dialog";
        EXPECT_EQ(d.result(), 0);

        // Pressed anew, the key is the dialog's again.
        sendBoxKey(&d, QEvent::KeyPress, row, false);
        sendBoxKey(&d, QEvent::KeyRelease, row, false);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), row.freshPress);
        const std::unique_ptr<FrameList> frames = d.takeFrames();
        EXPECT_EQ(frames != nullptr && frames->count() == 1, row.freshPress == QDialog::Accepted);
    }
}

} // namespace vistrel::test
