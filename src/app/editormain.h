#pragma once

#include <functional>

namespace vistrel {

class MainWindow;

/**
 * The editor's program: reads the command line, sets up the message boxes and file dialogs,
 * shows the main window with its recovery session, opens the files named, offers the work
 * left unsaved by an editor that ended, and runs until the main window closes; the exit code.
 *
 * @p prepare, when set, runs on the main window once its recovery session has started and
 * before any file is opened (a test program sets its delays there).
 */
int runEditor(int &argc, char **argv, const std::function<void(MainWindow &)> &prepare = {});

} // namespace vistrel
