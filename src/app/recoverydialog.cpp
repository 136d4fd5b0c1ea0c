/*
 * Shows the recovery entries as checkable rows with a thumbnail of each first frame, and ends with
 * the user's choice for the checked rows. The constructor keeps a copy of the entries in listed
 * and adds rows in entry order, so a row index is also an entry index for updateButtons and for
 * the caller. Each check box change runs updateButtons. A button click records its Choice through
 * finish, which accepts for Recover and Discard and rejects for Later. Afterwards the caller reads
 * choice() and chosenRows().
 */
#include "app/recoverydialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace vistrel {

namespace {

/// The thumbnail's size: a 256 x 64 frame at half size.
constexpr QSize ThumbnailSize(128, 32);

// ColumnCount comes last, so it equals the number of real columns, four.
enum Column { NameColumn, PathColumn, TimeColumn, FramesColumn, ColumnCount };

// Draws the frame, scaled to fit with its aspect kept, in the top-left corner of a black 128 x 32
// canvas; a null frame gives a plain black icon. Example: 256 x 64 fills the canvas, while 320 x
// 64 scales to 128 x 25 and leaves black rows below.
QIcon thumbnailOf(const QImage &frame)
{
    QImage canvas(ThumbnailSize, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    if (!frame.isNull()) {
        // Pixel for pixel, as the display shows them.
        const QImage scaled = frame.scaled(ThumbnailSize, Qt::KeepAspectRatio, Qt::FastTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
        // Copies row by row because the scaled image may be smaller than the canvas; both images
        // are Format_RGB32, so their lines can be read as QRgb.
        for (int y = 0; y < scaled.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(scaled.constScanLine(y)), scaled.width(),
                        reinterpret_cast<QRgb *>(canvas.scanLine(y)));
    }
    return QIcon(QPixmap::fromImage(canvas));
}

} // namespace

RecoveryDialog::RecoveryDialog(const QList<RecoveryEntry> &entries, QWidget *parent)
    : QDialog(parent), listed(entries)
{
    setObjectName(QStringLiteral("recoveryDialog"));
    setWindowTitle(QStringLiteral("Recover Unsaved Work"));
    auto *layout = new QVBoxLayout(this);

    introLabel =
        new QLabel(QStringLiteral("Vistrel ended before this work was saved. Recover opens the chosen "
                                  "documents unsaved; Discard deletes their copies; Later keeps them "
                                  "for the next start."),
                   this);
    introLabel->setWordWrap(true);
    layout->addWidget(introLabel);

    copyList = new QTreeWidget(this);
    copyList->setObjectName(QStringLiteral("copyList"));
    copyList->setColumnCount(ColumnCount);
    copyList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Original path"),
                               QStringLiteral("Time"), QStringLiteral("Frames")});
    copyList->setRootIsDecorated(false);
    copyList->setIconSize(ThumbnailSize);
    copyList->setSelectionMode(QAbstractItemView::NoSelection);
    for (const RecoveryEntry &entry : entries) {
        auto *item = new QTreeWidgetItem(copyList);
        // Falls back to the side file's name when the copy has no document name.
        const QString name =
            entry.info.name.isEmpty() ? QFileInfo(entry.sideFile).fileName() : entry.info.name;
        item->setText(NameColumn, name);
        item->setIcon(NameColumn, thumbnailOf(entry.firstFrame));
        item->setText(PathColumn, entry.info.originalPath.isEmpty()
                                      ? QStringLiteral("(never saved)")
                                      : QDir::toNativeSeparators(entry.info.originalPath));
        if (entry.info.time.isValid())
            item->setText(TimeColumn,
                          entry.info.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // Damaged rows stay listed and checked so they can still be discarded.
        if (entry.isDamaged()) {
            item->setText(FramesColumn, QStringLiteral("damaged: ") + entry.damage);
            item->setToolTip(NameColumn,
                             QStringLiteral("This copy is damaged and cannot be recovered: ") + entry.damage);
        } else {
            item->setText(FramesColumn, QString::number(entry.info.frames));
        }
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Every row starts chosen.
        item->setCheckState(NameColumn, Qt::Checked);
    }
    for (int column = 0; column < ColumnCount; ++column)
        copyList->resizeColumnToContents(column);
    layout->addWidget(copyList, 1);
    // Connected only after the rows are filled, so the setup calls above do not run updateButtons.
    connect(copyList, &QTreeWidget::itemChanged, this, &RecoveryDialog::updateButtons);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    recoverButton = new QPushButton(QStringLiteral("Recover"), this);
    recoverButton->setObjectName(QStringLiteral("recoverButton"));
    recoverButton->setDefault(true);
    discardButton = new QPushButton(QStringLiteral("Discard"), this);
    discardButton->setObjectName(QStringLiteral("discardButton"));
    laterButton = new QPushButton(QStringLiteral("Later"), this);
    laterButton->setObjectName(QStringLiteral("laterButton"));
    for (QPushButton *button : {recoverButton, discardButton, laterButton})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(recoverButton, &QPushButton::clicked, this, [this] { finish(Choice::Recover); });
    connect(discardButton, &QPushButton::clicked, this, [this] { finish(Choice::Discard); });
    connect(laterButton, &QPushButton::clicked, this, [this] { finish(Choice::Later); });

    resize(720, 320);
    // Sets the first button states; with no entries, Recover and Discard both start disabled.
    updateButtons();
}

QList<int> RecoveryDialog::chosenRows() const
{
    QList<int> rows;
    for (int row = 0; row < copyList->topLevelItemCount(); ++row)
        if (copyList->topLevelItem(row)->checkState(NameColumn) == Qt::Checked)
            rows << row;
    return rows;
}

// A row out of range has no item and is ignored; a change emits itemChanged and so updates the
// buttons.
void RecoveryDialog::setChosen(int row, bool chosen)
{
    if (QTreeWidgetItem *item = copyList->topLevelItem(row))
        item->setCheckState(NameColumn, chosen ? Qt::Checked : Qt::Unchecked);
}

// Later rejects, as Escape and the close box do, so all three leave choice() at Later.
void RecoveryDialog::finish(Choice choice)
{
    chosenAction = choice;
    if (choice == Choice::Later)
        reject();
    else
        accept();
}

// Example: rows 0 and 2 checked and only row 0 damaged, so Recover and Discard are both on; with
// only row 0 checked, Recover is off and Discard stays on.
void RecoveryDialog::updateButtons()
{
    const QList<int> rows = chosenRows();
    bool recoverable = false;
    for (int row : rows)
        recoverable = recoverable || !listed.at(row).isDamaged();
    recoverButton->setEnabled(recoverable);
    discardButton->setEnabled(!rows.isEmpty());
}

} // namespace vistrel
