#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vistrel {

/**
 * A small always-on-top tool window without a close box: one line of text
 * above a progress bar. Created for one operation and released at its end.
 */
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *owner = nullptr);

    /// Stores and shows the action text.
    void setActionText(const QString &text);
    QString getActionText() const;
    /// Stores the maximum and sets the bar's maximum.
    void setMax(int value);
    int getMax() const;
    /// Stores the position, moves the bar, then processes pending events once.
    void setPosition(int value);
    int getPosition() const;

    /// Centres the window on the main window (or its owner) and shows it.
    void showCentred();

    QLabel *actionLabel = nullptr;
    QProgressBar *progressBar = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString actionText;
    int max = 0;
    int position = 0;
};

/// The progress window of the document operation under way; empty while none is shown.
extern QPointer<ProgressWindow> currentProgressWindow;

} // namespace vistrel
