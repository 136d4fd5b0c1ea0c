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

} // namespace vistrel
