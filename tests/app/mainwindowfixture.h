// The main window tests share one fixture: a main window without its help file, with message
// boxes and file dialogs answered by the test.
#pragma once

#include "app/mainwindow.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/settle.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vistrel::test {

/// A main window whose help file is not there; unsaved documents are dropped without asking at the end.
class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        main = std::make_unique<MainWindow>(dir.filePath(QStringLiteral("no-help/VistrelHelp.qch")));
        // Without its help file the window warns at start-up; the tests that check it say so.
        messages.clear();
    }

    void TearDown() override
    {
        messages.answers.clear();
        for (QMdiSubWindow *sub : main->mdiArea->subWindowList())
            delete sub;
        main.reset();
        settle();
    }

    QTemporaryDir dir;
    RecordingMessages messages;
    QueuedFileDialogs dialogs;
    std::unique_ptr<MainWindow> main;
};

} // namespace vistrel::test
