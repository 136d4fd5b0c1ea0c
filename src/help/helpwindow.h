#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngineCore;
class QToolButton;

namespace vistrel {

class HelpBrowser;

/// The help viewer: one top-level window with Back, Forward and Contents buttons over a help browser.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    /// @p contents is the address of the contents page (the Contents button).
    HelpWindow(QHelpEngineCore *engine, const QUrl &contents, QWidget *parent = nullptr);

    /// Shows the page at @p url, then shows the window and brings it to the front.
    void showPage(const QUrl &url);
    /**
     * Keeps the window usable while @p modal (a modal dialog, or null) runs: the
     * window becomes a window of that dialog, shown above it and not blocked by
     * it; when the dialog goes away the window stays open on its own.
     */
    void followModal(QWidget *modal);

    HelpBrowser *browser() const { return view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTitle();
    /// Places the window, before it first shows, wholly on the screen of the window it is asked from.
    void placeOnScreen();

    /// Room left for the window manager's borders and title bar, which are not known before showing.
    static constexpr int FrameAllowance = 8;
    static constexpr int TitleAllowance = 32;

    HelpBrowser *view = nullptr;
    QToolButton *backButton = nullptr;
    QToolButton *forwardButton = nullptr;
    QToolButton *contentsButton = nullptr;
    QUrl contentsUrl;
    /// Placed on the screen once, before the window first shows; the user places it after that.
    bool placed = false;
};

} // namespace vistrel
