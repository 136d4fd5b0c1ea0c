#pragma once

#include <QList>
#include <QListView>

namespace vistrel {

/**
 * The frame list of the document window: a list view of a FrameListModel
 * whose rows are worked with by number.
 *
 * Up on the first selected row selects the last one and Down on the last the
 * first, so the arrow keys wrap around; Delete asks for removal through
 * deleteRequested(). framesSelected() tells each change of the selection,
 * once per selectRows().
 */
class FrameListView : public QListView {
    Q_OBJECT
public:
    explicit FrameListView(QWidget *parent = nullptr);

    /// Number of rows of the model (0 without one).
    int rowCount() const;
    /// The selected rows, ascending.
    QList<int> selectedRows() const;
    /// The first selected row; -1 when none is selected.
    int firstSelectedRow() const;
    /// Selects @p row and makes it current; in multi-selection the others stay selected. Out of range: none.
    void selectRow(int row);
    /// Selects exactly @p rows, the first one current.
    void selectRows(const QList<int> &rows);
    /// The row after (@p down) or before @p row, wrapping around at either end.
    int neighbourRow(int row, bool down) const;

signals:
    /// The selection changed.
    void framesSelected();
    /// Delete was pressed in the list.
    void deleteRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    /// Moves the selection of @p from to @p to, as the wrapping arrow keys do.
    void wrapSelection(int from, int to);

    /// True while selectRows works: it tells the selection once, at the end.
    bool selecting = false;
};

} // namespace vistrel
