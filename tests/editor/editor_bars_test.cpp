// The document window's tool bars and the status line they write to.

#include "editor/editorfixture.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace vistrel::test {
namespace {

using EditorBarsTest = EditorTest;

TEST_F(EditorBarsTest, StopLeavesNoPlayHintInTheStatusBar)
{
    QMainWindow host;
    host.setStatusBar(new QStatusBar);
    auto window = openWindow(writeKbm("hint.kbm", 3, 250));
    host.setCentralWidget(window.get());
    host.show();
    auto *playButton = qobject_cast<QToolButton *>(window->playToolBar->widgetForAction(window->playAction));
    ASSERT_NE(playButton, nullptr);

    // The pointer over Play shows its hint; pressing it disables the button under the pointer.
    QStatusTipEvent hover(window->playAction->statusTip());
    QCoreApplication::sendEvent(playButton, &hover);
    ASSERT_EQ(host.statusBar()->currentMessage(), "Play Sequence");
    QTest::mouseClick(playButton, Qt::LeftButton);
    ASSERT_TRUE(window->isPlaying());

    window->stopAction->trigger();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_EQ(host.statusBar()->currentMessage(), "");
    host.takeCentralWidget();
}

TEST_F(EditorBarsTest, ExportAnimationShowsOnTheFramesBarWithAnIconOfItsOwn)
{
    auto window = newWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // At the window's first size every command of the frames bar shows; nothing is behind the
    // overflow button.
    for (QAction *action : window->framesToolBar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget *button = window->framesToolBar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->text().toStdString();
        EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
        EXPECT_TRUE(window->framesToolBar->rect().contains(button->geometry()))
            << action->text().toStdString();
    }
    for (auto *extension : window->framesToolBar->findChildren<QToolButton *>("qt_toolbar_ext_button"))
        EXPECT_FALSE(extension->isVisible());

    const auto picture = [](const QAction *action) { return action->icon().pixmap(16, 16).toImage(); };
    const QImage own = picture(window->exportAnimationAction);
    EXPECT_FALSE(own.isNull());
    for (QAction *other : {window->playAction, window->exportAction, window->stopAction})
        EXPECT_NE(own, picture(other)) << other->text().toStdString();
}

} // namespace
} // namespace vistrel::test
