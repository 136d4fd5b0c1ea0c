#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vistrel {

/**
 * A small always-on-top tool window without a close box: one line of text
 * above a progress bar. Created for one operation and released at its end.
 *
 * An operation that can stop early offers a Cancel button below the bar
 * (setCancellable); pressing it, Escape in any window of the program while
 * the progress window shows, or the window's close box emits canceled() and
 * makes wasCanceled() true, which the operation checks between its steps.
 * Without the offer (the default) the window has no button and no close box
 * and cannot be cancelled.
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

    /// Offers the Cancel button (@p on) or takes it away; the window grows to hold it.
    void setCancellable(bool on);
    /// True while the Cancel button is offered.
    bool isCancellable() const { return cancellable; }
    /// True once the user has pressed Cancel.
    bool wasCanceled() const { return canceledFlag; }

    QLabel *actionLabel = nullptr;
    QProgressBar *progressBar = nullptr;
    /// "Cancel", shown only while the operation offers it.
    QPushButton *cancelButton = nullptr;

signals:
    /// The user pressed Cancel.
    void canceled();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    /// Escape pressed in any window of the program cancels while the window shows and is cancellable.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Notes the user's Cancel, once.
    void cancel();

    QString actionText;
    bool cancellable = false;
    bool canceledFlag = false;
    int max = 0;
    int position = 0;
};

} // namespace vistrel
