/*
 * List model that mirrors a document's frames as rows of caption and thumbnail. The constructor
 * fills rows for the frames already present, then follows the document's insert, remove and move
 * signals. Each of these updates the cached rows between the matching begin and end calls. Rows
 * are never rebuilt from the document, so rows and frames stay in step only while every frame
 * change arrives through those signals.
 */
#include "document/framelistmodel.h"

#include "document/framethumbnail.h"
#include "document/kbmdocument.h"

namespace vistrel {

FrameListModel::FrameListModel(KbmDocument *document, QObject *parent)
    : QAbstractListModel(parent), document(document)
{
    // Existing frames arrive as one insertion; an empty document gives none, since last would be
    // -1.
    if (document->frameCount() > 0)
        insertFrameRows(0, document->frameCount() - 1);
    connect(document, &KbmDocument::framesInserted, this, &FrameListModel::insertFrameRows);
    connect(document, &KbmDocument::framesRemoved, this, &FrameListModel::removeFrameRows);
    connect(document, &KbmDocument::frameMoved, this, &FrameListModel::moveFrameRow);
}

int FrameListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant FrameListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end or an index with a parent gives an empty value.
    if (!index.isValid() || index.parent().isValid() || index.row() >= rows.size())
        return {};
    const Row &row = rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.caption;
    case Qt::DecorationRole:
        return row.thumbnail;
    default:
        return {};
    }
}

Qt::ItemFlags FrameListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void FrameListModel::insertFrameRows(int first, int last)
{
    // A malformed range is ignored; first may equal rows.size(), which appends at the end.
    if (first < 0 || last < first || first > rows.size())
        return;
    beginInsertRows(QModelIndex(), first, last);
    // Caption and thumbnail are read from the document at the row's new place, so the document
    // must already hold the frame there.
    for (int i = first; i <= last; ++i)
        rows.insert(i, {document->caption(i), frameThumbnail(document->frame(i))});
    endInsertRows();
}

void FrameListModel::removeFrameRows(int first, int last)
{
    // A range that reaches past the cached rows is ignored as a whole.
    if (first < 0 || last < first || last >= rows.size())
        return;
    beginRemoveRows(QModelIndex(), first, last);
    rows.remove(first, last - first + 1);
    endRemoveRows();
}

void FrameListModel::moveFrameRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= rows.size() || to >= rows.size() || from == to)
        return;
    // The destination counts rows before the move: below the moved row it is one further down.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    rows.move(from, to);
    endMoveRows();
}

} // namespace vistrel
