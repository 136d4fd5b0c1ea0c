#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace vistrel {

/// A text browser that reads its pages, style sheets and pictures from a Qt help file.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QHelpEngineCore *engine, QWidget *parent = nullptr);

    /// Pages and resources of qthelp:// addresses come from the help engine.
    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore *engine;
};

} // namespace vistrel
