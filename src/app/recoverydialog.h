#pragma once

#include "recovery/recoveryentry.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vistrel {

/**
 * "Recover Unsaved Work": the recovery copies left by editors that ended
 * without saving, one row each with a thumbnail, the document's name, its
 * original path, the copy's time and its frame count (or why it is damaged),
 * each with a check box that chooses it.
 *
 * Recover and Discard end the dialog with their choice for the chosen rows;
 * Later, Escape and the close box keep every copy for the next start.
 */
class RecoveryDialog : public QDialog {
    Q_OBJECT
public:
    /// What the user chose to do with the chosen copies.
    enum class Choice { Recover, Discard, Later };

    /// Lists @p entries, every one chosen.
    explicit RecoveryDialog(const QList<RecoveryEntry> &entries, QWidget *parent = nullptr);

    /// The choice the dialog ended with (Later until it ends otherwise).
    Choice choice() const { return chosenAction; }
    /// The rows (indexes into the entries) whose check box is on, ascending.
    QList<int> chosenRows() const;
    /// Checks or clears the check box of row @p row.
    void setChosen(int row, bool chosen);

    QLabel *introLabel = nullptr;
    /// The copies, one row each (object name "copyList").
    QTreeWidget *copyList = nullptr;
    QPushButton *recoverButton = nullptr;
    QPushButton *discardButton = nullptr;
    QPushButton *laterButton = nullptr;

private:
    void finish(Choice choice);
    /// Recover and Discard need a chosen row; Recover one that is not damaged.
    void updateButtons();

    QList<RecoveryEntry> listed;
    Choice chosenAction = Choice::Later;
};

} // namespace vistrel
