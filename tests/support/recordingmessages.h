#pragma once

#include "core/messages.h"
#include "support/qtprinters.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace vistrel::test {

/// One message box the program showed.
struct ShownMessage {
    MessageIcon icon;
    QString text;
    bool question;
    /// The question offered Cancel besides Yes and No.
    bool cancel = false;
    /// The text shown under the message; empty for none.
    QString informativeText = QString();
};

/// A queued answer: Yes (true), No (false) or Cancel.
struct QueuedAnswer {
    QueuedAnswer(bool yes) : answer(yes ? MessageAnswer::Yes : MessageAnswer::No) {}
    QueuedAnswer(MessageAnswer answer) : answer(answer) {}
    MessageAnswer answer;
};

/**
 * Records every message box and answers questions from a queue (No when the
 * queue is empty; a queued Cancel answers a Yes/No question with No).
 * Installs itself for its lifetime. @c onShow, when set, runs as each box
 * would show, so a test can look at the program at that moment.
 */
class RecordingMessages : public Messages {
public:
    RecordingMessages() { Messages::install(this); }
    ~RecordingMessages() override { Messages::install(nullptr); }

    void show(MessageIcon icon, const QString &text, const QString &informativeText = QString()) override
    {
        record({icon, text, false, false, informativeText});
    }
    bool ask(MessageIcon icon, const QString &text, const QString &informativeText = QString()) override
    {
        record({icon, text, true, false, informativeText});
        return next() == MessageAnswer::Yes;
    }
    MessageAnswer askWithCancel(MessageIcon icon, const QString &text,
                                const QString &informativeText = QString()) override
    {
        record({icon, text, true, true, informativeText});
        return next();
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
    std::deque<QueuedAnswer> answers;
    std::function<void(const ShownMessage &)> onShow;

private:
    void record(const ShownMessage &message)
    {
        shown.push_back(message);
        if (onShow)
            onShow(message);
    }
    MessageAnswer next()
    {
        if (answers.empty())
            return MessageAnswer::No;
        const MessageAnswer answer = answers.front().answer;
        answers.pop_front();
        return answer;
    }
};

} // namespace vistrel::test
