#pragma once

#include <QString>
#include <QWidget>

class QKeyEvent;
class QLabel;

namespace vistrel {

/**
 * The About box: an always-on-top tool window with the product logo, the
 * program's name and version and a few credit rows. Each use creates a new
 * box; closing it frees it.
 */
class AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *mainWindow = nullptr);

    /**
     * Creates a new About box over @p mainWindow, shows it fully transparent and
     * fades it in to full opacity, letting pending events run after each step.
     * Returns the box, or null when it was closed while fading in.
     */
    static AboutBox *execute(QWidget *mainWindow);

    /// Centres the box on its main window (or the screen) and shows it.
    void showCentred();

    QLabel *versionCaption = nullptr;

protected:
    /// Escape closes the box, as it closes a dialog.
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace vistrel
