#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QString>

namespace vistrel {

class KbmDocument;

/**
 * The frames of a document as a list: one row per frame in frame order, its
 * caption as the display text and a thumbnail (see frameThumbnail) as the
 * decoration.
 *
 * The model follows the document's signals; each row keeps the caption and
 * thumbnail its frame had when it arrived, so a thumbnail is drawn once per
 * frame and not on every paint.
 */
class FrameListModel : public QAbstractListModel {
    Q_OBJECT
public:
    /// A list of the frames of @p document, which must outlive the model.
    explicit FrameListModel(KbmDocument *document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    /// What one row shows.
    struct Row {
        QString caption;
        QImage thumbnail;
    };

    void insertFrameRows(int first, int last);
    void removeFrameRows(int first, int last);
    void moveFrameRow(int from, int to);

    KbmDocument *document;
    QList<Row> rows;
};

} // namespace vistrel
