/*
 * Ties a ProgressWindow to one document operation. It installs itself as the window's
 * operationProgress and puts back the previous one on destruction, so nested operations stack.
 */
#include "editor/documentprogress.h"

#include "editor/documentwindow.h"
#include "widgets/progresswindow.h"

namespace vistrel {

DocumentProgress::DocumentProgress(DocumentWindow *window)
    : document(window), outer(window ? window->operationProgress : nullptr),
      progress(new ProgressWindow(window))
{
    if (window)
        window->operationProgress = this;
}

DocumentProgress::~DocumentProgress()
{
    // The previous one is restored only while this is still the innermost; a window destroyed
    // meanwhile has left the QPointer null.
    if (document && document->operationProgress == this)
        document->operationProgress = outer;
    // The window ends with its operation; the pointer notices should its owner have released it first.
    delete progress.data();
}

void DocumentProgress::show()
{
    if (progress)
        progress->showCentred();
}

void DocumentProgress::report(int position, int maximum, const QString &text)
{
    if (!progress)
        return;
    if (maximum != progress->getMax())
        progress->setMax(maximum);
    if (text != progress->getActionText())
        progress->setActionText(text);
    progress->setPosition(position);
}

} // namespace vistrel
