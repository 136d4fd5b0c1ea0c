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

    HelpBrowser *browser() const { return view; }

private:
    void updateTitle();

    HelpBrowser *view = nullptr;
    QToolButton *btnBack = nullptr;
    QToolButton *btnForward = nullptr;
    QToolButton *btnContents = nullptr;
    QUrl contentsUrl;
};

} // namespace vistrel
