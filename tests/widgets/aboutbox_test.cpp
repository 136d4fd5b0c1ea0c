/*
 * Checks the about box: the version text follows the build's project version, the title, size,
 * labels and logo panel are fixed, and AboutBox::execute opens a new box on each call. Each box is
 * faded in to full opacity, centred on its parent, and deletes itself when closed. Deletion on
 * close is only posted, so runDeferredDeletes runs after each close before a QPointer can be seen
 * as null. A box closed while still fading makes execute return null.
 */
#include "widgets/aboutbox.h"

#include "core/programversion.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

/// The version text expected for the build's project version "a.b.c.d".
QString expectedVersionText()
{
    // A missing part gives an empty string through value(), so a three-part version such as
    // "1.2.3" would yield "1.2.3 Build " and fail the pattern check below.
    const QStringList parts = QString::fromLatin1(VISTREL_PROJECT_VERSION).split(QLatin1Char('.'));
    return QStringLiteral("%1.%2.%3 Build %4")
        .arg(parts.value(0), parts.value(1), parts.value(2), parts.value(3));
}

void runDeferredDeletes()
{
    // Delivers the posted DeferredDelete events without running an event loop, so boxes closed
    // with WA_DeleteOnClose are really freed before the QPointer checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AboutBox, VersionTextHasTheBuildForm)
{
    EXPECT_EQ(programVersion(), expectedVersionText());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+ Build \\d+$"))
                    .match(programVersion())
                    .hasMatch())
        << programVersion().toStdString();
}

TEST(AboutBox, LooksAsDesigned)
{
    AboutBox about;
    EXPECT_EQ(about.windowTitle(), "About Vistrel");
    EXPECT_EQ(about.size(), QSize(377, 150));
    EXPECT_EQ(about.property("helpTopic").toInt(), 20);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(about.testAttribute(Qt::WA_DeleteOnClose));
    // A box that has only been constructed starts fully transparent; only execute raises it to
    // 1.0, as the next test checks.
    EXPECT_EQ(about.windowOpacity(), 0.0);
    EXPECT_EQ(about.versionCaption->text(), programVersion());
    EXPECT_EQ(about.versionCaption->pos(), QPoint(216, 32));

    QMap<QString, QLabel *> labels;
    // Labels are keyed by their text, so two labels with the same text would leave only one of
    // them in the map.
    for (QLabel *label : about.findChildren<QLabel *>())
        labels.insert(label->text(), label);
    ASSERT_TRUE(labels.contains("Vistrel"));
    EXPECT_EQ(labels["Vistrel"]->pos(), QPoint(152, 8));
    EXPECT_EQ(labels["Vistrel"]->font().pixelSize(), 19);
    ASSERT_TRUE(labels.contains("Version:"));
    EXPECT_EQ(labels["Version:"]->pos(), QPoint(152, 32));

    // The logo panel: light blue with a blue border, 137 x 150 at the left.
    auto *logo = about.findChild<QLabel *>("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->geometry(), QRect(0, 0, 137, 150));
    const QImage image = logo->pixmap().toImage();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 128, 255));
    EXPECT_EQ(QColor(image.pixel(136, 149)), QColor(0, 128, 255));
    EXPECT_EQ(QColor(image.pixel(4, 4)), QColor(204, 236, 255));
}

TEST(AboutBox, FadesInToFullOpacityAndEachUseMakesANewBox)
{
    QMainWindow main;
    main.resize(739, 431);
    main.show();

    // The loop below expects both boxes at full opacity already, so execute returns only once its
    // fade has finished.
    QPointer<AboutBox> first = AboutBox::execute(&main);
    QPointer<AboutBox> second = AboutBox::execute(&main);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.data(), second.data());
    for (AboutBox *about : {first.data(), second.data()}) {
        EXPECT_TRUE(about->isVisible());
        EXPECT_DOUBLE_EQ(about->windowOpacity(), 1.0);
        const QPoint offset = about->frameGeometry().center() - main.frameGeometry().center();
        // Allows one pixel of rounding between the centre of the box and the centre of the main
        // window.
        EXPECT_LE(offset.manhattanLength(), 1);
    }

    // Closing frees the box.
    first->close();
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
    second->close();
    runDeferredDeletes();
    EXPECT_TRUE(second.isNull());
}

TEST(AboutBox, ClosingWhileFadingInIsSafe)
{
    QMainWindow main;
    main.show();
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *about = qobject_cast<AboutBox *>(widget))
                about->close();
        }
    });
    // The single-shot timer fires while execute is fading the box in and closes it, so execute
    // hands back null instead of a pointer to a box that is being deleted.
    EXPECT_EQ(AboutBox::execute(&main), nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(main.findChildren<AboutBox *>().isEmpty());
}

} // namespace
} // namespace vistrel
