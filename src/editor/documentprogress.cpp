#include "editor/documentprogress.h"

#include "widgets/progresswindow.h"

namespace vistrel {

DocumentProgress::DocumentProgress(QWidget *owner) : progress(new ProgressWindow(owner))
{
    currentProgressWindow = progress;
}

DocumentProgress::~DocumentProgress()
{
    if (currentProgressWindow == progress)
        currentProgressWindow = nullptr;
    if (progress) {
        progress->hide();
        progress->deleteLater();
    }
}

void DocumentProgress::show()
{
    if (progress)
        progress->showCentred();
}

void DocumentProgress::report(int position, int maximum, const QString &text)
{
    ProgressWindow *progress = currentProgressWindow;
    if (!progress)
        return;
    if (maximum != progress->getMax())
        progress->setMax(maximum);
    if (text != progress->getActionText())
        progress->setActionText(text);
    progress->setPosition(position);
}

} // namespace vistrel
