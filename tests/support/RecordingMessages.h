#pragma once

#include "common/Messages.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace vistrel::test {

/// One message box the program showed.
struct ShownMessage {
    MessageIcon icon;
    QString text;
    bool question;
};

/**
 * Records every message box and answers questions from a queue (No when the
 * queue is empty). Installs itself for its lifetime.
 */
class RecordingMessages : public Messages {
public:
    RecordingMessages() { Messages::install(this); }
    ~RecordingMessages() override { Messages::install(nullptr); }

    void show(MessageIcon icon, const QString &text) override { shown.push_back({icon, text, false}); }
    bool ask(MessageIcon icon, const QString &text) override
    {
        shown.push_back({icon, text, true});
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    /// The texts shown, in order.
    QStringList texts() const
    {
        QStringList result;
        for (const ShownMessage &message : shown)
            result << message.text;
        return result;
    }
    void clear() { shown.clear(); }

    std::vector<ShownMessage> shown;
    std::deque<bool> answers;
};

} // namespace vistrel::test
