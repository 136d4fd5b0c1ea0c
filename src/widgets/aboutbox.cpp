/*
 * Builds a fixed-size tool window with a painted logo on the left and labels for the title,
 * version and credits on the right. execute() creates the box, centres it over the main window or
 * the primary screen, and fades it in by raising the window opacity while processing events. The
 * box deletes itself on close, so execute() follows it through a guarded pointer and returns null
 * if it closed during the fade.
 */
#include "widgets/aboutbox.h"

#include "core/helptopic.h"
#include "core/programversion.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

namespace vistrel {

namespace {

constexpr int LogoWidth = 137;
// The logo fills the box's whole height of 150, and the labels start at x 152, just past its
// width.
constexpr int LogoHeight = 150;

// The family is asked for by name; when the system lacks it, Qt matches a substitute.
QFont verdana(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

/// The product logo on its light-blue panel: a head unit's display showing a 12-bit colour sweep.
QPixmap makeLogo()
{
    QPixmap pixmap(LogoWidth, LogoHeight);
    pixmap.fill(QColor(204, 236, 255));
    QPainter painter(&pixmap);
    // Antialiasing is on for the shapes and turned off again before the one-pixel border.
    painter.setRenderHint(QPainter::Antialiasing);

    // The head unit: a dark front plate with a wide display.
    const QRectF plate(14, 38, 109, 52);
    painter.setPen(QPen(QColor(0, 64, 128), 1.5));
    painter.setBrush(QColor(40, 48, 60));
    painter.drawRoundedRect(plate, 6, 6);

    const QRectF display(22, 46, 93, 26);
    QLinearGradient sweep(display.topLeft(), display.topRight());
    sweep.setColorAt(0.0, QColor(0, 128, 255));
    sweep.setColorAt(0.35, QColor(0, 224, 160));
    sweep.setColorAt(0.7, QColor(255, 208, 0));
    sweep.setColorAt(1.0, QColor(255, 64, 96));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sweep);
    painter.drawRect(display);

    // 16 steps per channel: show the display's coarse colour steps as faint bands.
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // i runs from 1 to 15, so 15 lines cut the display into 16 bands and its edges stay unmarked.
    // Example: the display is 93 wide, so i = 1 gives x = 22 + 5.8125.
    for (int i = 1; i < 16; ++i) {
        const qreal x = display.left() + display.width() * i / 16.0;
        painter.drawLine(QPointF(x, display.top()), QPointF(x, display.bottom()));
    }

    // A "V" across the display.
    QPainterPath v;
    v.moveTo(54, 49);
    v.lineTo(68.5, 69);
    v.lineTo(83, 49);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(v);

    // Two knobs under the display.
    painter.setPen(QPen(QColor(160, 176, 192), 1));
    painter.setBrush(QColor(90, 100, 114));
    painter.drawEllipse(QPointF(30, 81), 4.5, 4.5);
    painter.drawEllipse(QPointF(107, 81), 4.5, 4.5);

    painter.setPen(QColor(0, 80, 160));
    painter.setFont(verdana(13, true));
    painter.drawText(QRect(0, 100, LogoWidth, 20), Qt::AlignCenter, QStringLiteral("KBM"));

    // The panel's border.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(0, 128, 255));
    painter.setBrush(Qt::NoBrush);
    // With antialiasing off, a 1-pixel pen on (0, 0, 136, 149) covers the outermost pixels; the -1
    // keeps the right and bottom edges inside the 137 x 150 pixmap.
    painter.drawRect(0, 0, LogoWidth - 1, LogoHeight - 1);
    return pixmap;
}

QLabel *addLabel(QWidget *parent, const QString &text, int x, int y, int width, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Tall enough for one line of the given font, with 2 pixels to spare.
    label->setGeometry(x, y, width, QFontMetrics(font).height() + 2);
    return label;
}

} // namespace

// Without minimise and maximise hints, the customised title bar shows only a close button.
AboutBox::AboutBox(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("aboutBox"));
    // Closing frees the box, which is why execute() holds it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Vistrel"));
    setHelpTopic(this, HelpTopic::AboutBox);
    setFixedSize(377, 150);
    setFont(verdana(11));

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Needed so that the white Window colour is actually painted behind the labels.
    setAutoFillBackground(true);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(0, 0, LogoWidth, LogoHeight);
    logo->setPixmap(makeLogo());

    addLabel(this, QStringLiteral("Vistrel"), 152, 8, 200, verdana(19, true))
        ->setObjectName(QStringLiteral("titleLabel"));
    addLabel(this, QStringLiteral("Version:"), 152, 32, 60, font())
        ->setObjectName(QStringLiteral("versionLabel"));
    // Kept as a member and filled in at the end of the constructor.
    versionCaption = addLabel(this, QString(), 216, 32, 150, font());
    versionCaption->setObjectName(QStringLiteral("versionCaption"));

    const QStringList credits = {
        QStringLiteral("Tellanor Vistrel"),
        QStringLiteral("KBM wallpaper and animation editor"),
        QStringLiteral("for Kennwood\u00AE head units"),
        QStringLiteral("Built with Qt and FFmpeg"),
        QStringLiteral("\u00A9 Tellanor"),
    };
    // The credit rows are 16 pixels apart; the fifth starts at 60 + 4 x 16 = 124.
    int y = 60;
    for (const QString &credit : credits) {
        QLabel *row = addLabel(this, credit, 152, y, 220, font());
        row->setObjectName(QStringLiteral("creditLabel"));
        y += 16;
    }

    // initialise
    versionCaption->setText(programVersion());
    // Starts fully transparent so the box does not appear at full strength before the fade.
    setWindowOpacity(0.0);
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape closes the box; with a modifier the key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutBox::showCentred()
{
    // Shown before measuring, so that frameGeometry can include the window decoration.
    show();
    QRect area;
    // If there is neither a parent nor a screen, the area stays invalid and the box stays where
    // the system put it.
    if (QWidget *main = parentWidget())
        area = main->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

AboutBox *AboutBox::execute(QWidget *mainWindow)
{
    QPointer<AboutBox> about = new AboutBox(mainWindow);
    about->setWindowOpacity(0.0);
    about->showCentred();
    // 256 steps from 0 to 1.0 with no timer, so the fade lasts as long as 256 turns of event
    // processing take.
    for (int value = 0; value <= 255; ++value) {
        // The user may close (and so free) the box while it fades in.
        if (!about || !about->isVisible())
            return nullptr;
        about->setWindowOpacity(value / 255.0);
        // Repaints the box at its new opacity and delivers user input, including a close.
        QCoreApplication::processEvents();
    }
    // The box is still open here; its parent owns it and it frees itself when closed.
    return about.data();
}

} // namespace vistrel
