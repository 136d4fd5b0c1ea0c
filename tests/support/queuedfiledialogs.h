#pragma once

#include "core/filedialogs.h"

#include <deque>
#include <optional>
#include <vector>

namespace vistrel::test {

/**
 * Answers file dialogs from a queue (cancel when empty) and records every
 * request. Installs itself for its lifetime.
 */
class QueuedFileDialogs : public FileDialogs {
public:
    struct Asked {
        bool save;
        FileDialogRequest request;
    };

    QueuedFileDialogs() { FileDialogs::install(this); }
    ~QueuedFileDialogs() override { FileDialogs::install(nullptr); }

    std::optional<QString> openFile(QWidget *, const FileDialogRequest &request) override
    {
        return answer(false, request);
    }
    std::optional<QString> saveFile(QWidget *, const FileDialogRequest &request) override
    {
        return answer(true, request);
    }
    /// Answers from the queue of lists (cancel when empty), recorded as an open dialog.
    QStringList openFiles(QWidget *, const FileDialogRequest &request) override
    {
        asked.push_back({false, request});
        if (listAnswers.empty())
            return QStringList();
        QStringList paths = listAnswers.front();
        listAnswers.pop_front();
        return paths;
    }

    /// Queues a chosen path, or cancel with std::nullopt.
    void push(std::optional<QString> path) { answers.push_back(std::move(path)); }
    /// Queues the paths chosen in a dialog of several files (empty: cancel).
    void pushFiles(QStringList paths) { listAnswers.push_back(std::move(paths)); }

    std::vector<Asked> asked;
    std::deque<std::optional<QString>> answers;
    std::deque<QStringList> listAnswers;

private:
    std::optional<QString> answer(bool save, const FileDialogRequest &request)
    {
        asked.push_back({save, request});
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> path = answers.front();
        answers.pop_front();
        return path;
    }
};

} // namespace vistrel::test
