/*
 * Holds a KBM file in memory with a caption per frame and an undo stack, and turns every edit into
 * signals for views. The edit functions set the editing flag around their changes, so the file's
 * change callback stays quiet and a single changed() is emitted at the end. Changes made outside
 * them reach changed() through that callback. Captions form a list parallel to the frames; each
 * edit keeps it in step, and loading rebuilds it as Image1..ImageN.
 */
#include "document/kbmdocument.h"

#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace vistrel {

namespace {

/// The caption of the frame that is number @p number (1-based) when it is added.
QString captionFor(int number)
{
    return QStringLiteral("Image") + QString::number(number);
}

} // namespace

KbmDocument::KbmDocument(quint8 version, QObject *parent)
    : QObject(parent), kbmFile(version), stack(new QUndoStack(this))
{
    // Changes made past the document's own functions (loading, or a caller using file()) are told too.
    kbmFile.onChange = [this](KbmFile *) {
        // Edits made by the document's own functions report changed() themselves at the end, so
        // the callback stays silent during them.
        if (!editing)
            emit changed();
    };
    // A new document is unsaved until its first save, even with an empty history.
    stack->resetClean();
    // The history's clean state is the saved state, so its clean changes are forwarded as
    // savedChanged.
    connect(stack, &QUndoStack::cleanChanged, this, &KbmDocument::savedChanged);
}

KbmDocument::~KbmDocument()
{
    // The callback captures this, so it is cleared before the members are destroyed.
    kbmFile.onChange = nullptr;
    // The history goes first: its commands must not outlive what they edit.
    stack->disconnect(this);
    // Disconnecting first means no signal of the stack reaches this document while the stack is
    // deleted.
    delete stack;
}

int KbmDocument::frameCount() const
{
    return kbmFile.frames().count();
}

QImage KbmDocument::frame(int index) const
{
    // Unlike caption(), there is no range check here.
    return kbmFile.frames().at(index);
}

QString KbmDocument::caption(int index) const
{
    // value() gives an empty string for an index past the captions list.
    return captions.value(index);
}

QString KbmDocument::nextCaption() const
{
    return captionFor(frameCount() + 1);
}

QList<KbmDocument::Frame> KbmDocument::frames(const QList<int> &rows) const
{
    QList<Frame> result;
    // Rows are taken in the given order and out-of-range ones are skipped; duplicates are kept.
    for (int row : rows)
        if (row >= 0 && row < frameCount())
            result.append({row, frame(row), caption(row)});
    return result;
}

bool KbmDocument::isSaved() const
{
    return stack->isClean();
}

bool KbmDocument::load(const QString &fileName)
{
    if (!kbmFile.load(fileName))
        return false;
    captions.clear();
    for (int i = 0; i < frameCount(); ++i)
        captions << captionFor(i + 1);
    // Loading replaces the content, so the old history is dropped and the loaded state counts as
    // saved.
    stack->clear();
    stack->setClean();
    // Only an insertion is signalled, so the document is expected to be empty before loading.
    if (frameCount() > 0)
        emit framesInserted(0, frameCount() - 1);
    return true;
}

std::optional<KbmError> KbmDocument::loadUnsaved(const QStringList &fileNames)
{
    // An empty list is reported as a load failure without a file name.
    if (fileNames.isEmpty())
        return KbmError(QStringLiteral("Could not load file, it probably is corrupt!"));
    if (!kbmFile.load(fileNames.first()))
        return kbmFile.error();
    for (qsizetype i = 1; i < fileNames.size(); ++i) {
        KbmFile part;
        if (!part.load(fileNames.at(i)))
            return part.error();
        // Each later part must match the first file in width, height, frame size, type and
        // interval; the first mismatch is reported with that part's file name.
        if (part.width() != kbmFile.width() || part.height() != kbmFile.height() ||
            part.frameSize() != kbmFile.frameSize() || part.typ() != kbmFile.typ() ||
            part.interval() != kbmFile.interval())
            return KbmError(QStringLiteral("Could not load file, it probably is corrupt!"), fileNames.at(i));
        for (int f = 0; f < part.frames().count(); ++f)
            kbmFile.frames().append(part.frames().at(f));
    }
    // Captions are rebuilt from the combined frame count, in file order.
    captions.clear();
    for (int i = 0; i < frameCount(); ++i)
        captions << captionFor(i + 1);
    stack->clear();
    // resetClean leaves the history with no clean state, so recovered work reads as unsaved until
    // it is saved.
    stack->resetClean();
    if (frameCount() > 0)
        emit framesInserted(0, frameCount() - 1);
    return std::nullopt;
}

bool KbmDocument::save(const QString &fileName)
{
    // On failure the clean state stays where it was.
    if (!kbmFile.save(fileName))
        return false;
    stack->setClean();
    return true;
}

void KbmDocument::insertFrames(const QList<Frame> &entries)
{
    if (entries.isEmpty())
        return;
    // Listeners are told before the list changes.
    emit framesAboutToChange();
    editing = true;
    FrameList &list = kbmFile.frames();
    // Entries go in one by one in the given order, so ascending indexes land at their final
    // places, each counted after the earlier ones went in.
    for (const Frame &entry : entries) {
        // Each image is appended and then moved to its clamped index: with 5 frames, index 2 is
        // appended at 5 and moved to 2, while index 9 stays at 5.
        const int last = list.append(entry.image);
        const int index = std::clamp(entry.index, 0, last);
        if (index != last)
            list.move(last, index);
        // The caption goes to the same place, clamped so that a shorter captions list appends it.
        captions.insert(std::min<qsizetype>(index, captions.size()), entry.caption);
        // One signal per entry lets a model insert each row at its own place.
        emit framesInserted(index, index);
    }
    editing = false;
    emit changed();
}

void KbmDocument::removeFrames(const QList<int> &rows)
{
    // Sorting descending and removing duplicates means one removal never shifts the rows still to
    // come: {1, 3, 1} becomes {3, 1}.
    QList<int> descending = rows;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
    // Invalid rows are dropped; if none remain, nothing changes and nothing is emitted.
    descending.removeIf([this](int row) { return row < 0 || row >= frameCount(); });
    if (descending.isEmpty())
        return;
    emit framesAboutToChange();
    editing = true;
    for (int row : descending) {
        kbmFile.frames().remove(row);
        if (row < captions.size())
            captions.removeAt(row);
        emit framesRemoved(row, row);
    }
    editing = false;
    emit changed();
}

void KbmDocument::moveFrame(int from, int to)
{
    if (from < 0 || to < 0 || from >= frameCount() || to >= frameCount() || from == to)
        return;
    emit framesAboutToChange();
    editing = true;
    kbmFile.frames().move(from, to);
    // Captions move only when both places exist in the captions list.
    if (from < captions.size() && to < captions.size())
        captions.move(from, to);
    editing = false;
    // frameMoved is emitted after the change, and the list model moves its row from it.
    emit frameMoved(from, to);
    emit changed();
}

void KbmDocument::setProperties(quint8 type, quint16 interval)
{
    // Equal values do nothing and emit nothing.
    if (type == kbmFile.typ() && interval == kbmFile.interval())
        return;
    editing = true;
    // A rejected value is reported with the file's error text; the other value is still tried, and
    // propertiesChanged is emitted either way.
    if (!kbmFile.setTyp(type))
        emit errorOccurred(kbmFile.error().message());
    if (!kbmFile.setInterval(interval))
        emit errorOccurred(kbmFile.error().message());
    editing = false;
    emit propertiesChanged();
    emit changed();
}

void KbmDocument::requestSelection(const QList<int> &rows)
{
    emit selectionRequested(rows);
}

} // namespace vistrel
