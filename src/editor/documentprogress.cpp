#include "editor/documentprogress.h"

#include "common/progress.h"

namespace vistrel {

DocumentProgress::DocumentProgress(QWidget *owner) : progress(new TfrmProgress(owner))
{
    ProgressWindow = progress;
}

DocumentProgress::~DocumentProgress()
{
    if (ProgressWindow == progress)
        ProgressWindow = nullptr;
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
