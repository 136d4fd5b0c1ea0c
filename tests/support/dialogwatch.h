#pragma once

// Answering the program's modal dialogs from a test: the dialog's exec() runs
// its own event loop, so a timer finds the dialog there and drives it. A
// dialog that does not show in time fails the test instead of holding it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace vistrel::test {

/// How long a test waits for a dialog it expects, and for a modal one it does not answer to close.
constexpr std::chrono::milliseconds DialogDeadline{20000};
/// How often a watch looks for its dialog.
constexpr std::chrono::milliseconds DialogPoll{2};

namespace detail {

/// Watches set up by whenShown that have not found their dialog yet.
inline std::list<std::pair<std::string, QPointer<QTimer>>> &pendingWatches()
{
    static std::list<std::pair<std::string, QPointer<QTimer>>> watches;
    return watches;
}

inline void forgetWatch(QTimer *timer)
{
    pendingWatches().remove_if([timer](const auto &watch) { return watch.second == timer; });
    timer->stop();
    timer->deleteLater();
}

/// Closes every visible modal window, so that an exec() waiting on one returns.
inline void closeModalWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isModal()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                dialog->reject();
            else
                widget->close();
        }
}

} // namespace detail

/**
 * Runs @p handle on the first visible top-level widget of type @p Dialog once
 * it shows (the modal loop of exec() runs the check). Fails the test when no
 * such dialog shows within @p deadline (and then closes any modal window, so a
 * waiting exec() returns), or when the test ends before it showed.
 */
template <typename Dialog>
void whenShown(std::function<void(Dialog *)> handle, std::chrono::milliseconds deadline = DialogDeadline)
{
    auto *timer = new QTimer;
    const std::string name = Dialog::staticMetaObject.className();
    detail::pendingWatches().emplace_back(name, timer);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, deadline, name, handle] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible()) {
                detail::forgetWatch(timer);
                handle(dialog);
                return;
            }
        }
        if (clock->elapsed() > deadline.count()) {
            detail::forgetWatch(timer);
            ADD_FAILURE() << "no " << name << " showed within " << deadline.count() << " ms";
            detail::closeModalWindows();
        }
    });
    timer->start(DialogPoll);
}

/// Fails the running test for every whenShown whose dialog never showed, and ends those watches.
inline void endPendingWatches()
{
    while (!detail::pendingWatches().empty()) {
        const auto [name, timer] = detail::pendingWatches().front();
        detail::pendingWatches().pop_front();
        ADD_FAILURE() << "the test ended before a " << name << " showed";
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
}

/// Ends the watches of each test when it ends, so none outlives it or goes unnoticed.
class PendingWatchCheck : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo &) override { endPendingWatches(); }
};

/**
 * Answers, with @p handle, every modal @p Dialog that comes up while this
 * object lives, and counts them. A modal window of another kind that stays
 * open past the deadline fails the test and is closed.
 */
template <typename Dialog> class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<void(Dialog *)> handle,
                            std::chrono::milliseconds deadline = DialogDeadline)
    {
        timer.setInterval(DialogPoll);
        QObject::connect(&timer, &QTimer::timeout, [this, handle, deadline] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<Dialog *>(modal)) {
                ++shown;
                handle(dialog);
                return;
            }
            if (modal != stranger) {
                stranger = modal;
                strangerSince.start();
            } else if (stranger && strangerSince.elapsed() > deadline.count()) {
                ADD_FAILURE() << "a " << stranger->metaObject()->className() << " stayed open for "
                              << deadline.count() << " ms";
                detail::closeModalWindows();
                stranger = nullptr;
            }
        });
        timer.start();
    }
    /// How many dialogs were answered.
    int shown = 0;

private:
    QTimer timer;
    QPointer<QWidget> stranger;
    QElapsedTimer strangerSince;
};

} // namespace vistrel::test
