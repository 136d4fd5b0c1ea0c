/*
 * Works the frame list's selection by row number. selectedRows is sorted ascending, and -1 or an
 * empty list means nothing is selected. The arrow keys wrap at either end through wrapSelection,
 * and Delete emits deleteRequested before the normal key handling. framesSelected follows every
 * selection change. selectRows sets the selecting flag to hold back the signals of its individual
 * changes and emits once at the end.
 */
#include "editor/framelistview.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace vistrel {

FrameListView::FrameListView(QWidget *parent) : QListView(parent) {}

int FrameListView::rowCount() const
{
    return model() ? model()->rowCount() : 0;
}

QList<int> FrameListView::selectedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel *selection = selectionModel())
        for (const QModelIndex &index : selection->selectedRows())
            rows << index.row();
    // The selection model returns rows in selection order, so they are sorted to make first and
    // last meaningful.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int FrameListView::firstSelectedRow() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void FrameListView::selectRow(int row)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    if (row < 0 || row >= rowCount()) {
        selection->clearSelection();
        return;
    }
    // Select adds to an extended selection, while single selection replaces the selected row.
    const bool single = selectionMode() == QAbstractItemView::SingleSelection;
    selection->setCurrentIndex(model()->index(row, 0),
                               single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
}

void FrameListView::selectRows(const QList<int> &rows)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    {
        // The rollback restores selecting when the block ends. Rows out of range are left out of
        // the new selection.
        const QScopedValueRollback<bool> quiet(selecting, true);
        QItemSelection wanted;
        for (int row : rows)
            if (row >= 0 && row < rowCount())
                wanted.select(model()->index(row, 0), model()->index(row, 0));
        selection->select(wanted, QItemSelectionModel::ClearAndSelect);
        if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < rowCount())
            selection->setCurrentIndex(model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }
    emit framesSelected();
}

int FrameListView::neighbourRow(int row, bool down) const
{
    if (down) {
        const int next = row + 1;
        // With 3 rows, down from 2 gives 0 and up from 0 gives 2. In an empty list, up gives -1,
        // which selectRow treats as none.
        return next > rowCount() - 1 ? 0 : next;
    }
    const int previous = row - 1;
    return previous < 0 ? rowCount() - 1 : previous;
}

void FrameListView::wrapSelection(int from, int to)
{
    // Only the from row is deselected; other selected rows stay. With rows 0 and 2 of 5 selected,
    // Up gives {2, 4} with 2 current.
    selectionModel()->select(model()->index(from, 0), QItemSelectionModel::Deselect);
    selectionModel()->select(model()->index(to, 0), QItemSelectionModel::Select);
    selectionModel()->setCurrentIndex(model()->index(firstSelectedRow(), 0), QItemSelectionModel::NoUpdate);
}

void FrameListView::keyPressEvent(QKeyEvent *event)
{
    const int last = rowCount() - 1;
    if (event->key() == Qt::Key_Up && last >= 0 && firstSelectedRow() == 0) {
        wrapSelection(0, last);
        return;
    }
    // This wraps only when the last row is the first selected, which means it is the only one
    // selected.
    if (event->key() == Qt::Key_Down && last >= 0 && firstSelectedRow() == last) {
        wrapSelection(last, 0);
        return;
    }
    // Delete still goes on to QListView after the signal.
    if (event->key() == Qt::Key_Delete)
        emit deleteRequested();
    QListView::keyPressEvent(event);
}

void FrameListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    // Skipped while selectRows runs, which emits once itself.
    if (!selecting)
        emit framesSelected();
}

} // namespace vistrel
