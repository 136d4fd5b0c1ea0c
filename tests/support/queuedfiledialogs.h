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

    /// Queues a chosen path, or cancel with std::nullopt.
    void push(std::optional<QString> path) { answers.push_back(std::move(path)); }

    std::vector<Asked> asked;
    std::deque<std::optional<QString>> answers;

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
