#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace vistrel::test {

/// Runs the pending events, deletes what was scheduled for deletion and runs what that posted.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace vistrel::test
