// The message boxes as the program shows them: answers, Cancel, and windows that would cover a box.

#include "widgets/qtmessages.h"

#include "support/dialogwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vistrel {
namespace {

const QString Title = QStringLiteral("Tellanor Vistrel");

/// Runs @p handle on the message box once its modal loop runs; fails the test when none shows in time.
void whenBoxShows(std::function<void(QMessageBox *)> handle)
{
    test::whenShown<QMessageBox>(std::move(handle));
}

TEST(QtMessages, TheSaveQuestionOffersCancelAndEscapeOrTheCloseBoxMeanIt)
{
    struct Case {
        const char *how;
        std::function<void(QMessageBox *)> answer;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, MessageAnswer::Cancel},
        {"close box", [](QMessageBox *box) { box->close(); }, MessageAnswer::Cancel},
        {"Cancel button", [](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); },
         MessageAnswer::Cancel},
        {"No button", [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, MessageAnswer::No},
        {"Yes button", [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, MessageAnswer::Yes},
        {"Enter (Yes is the default)", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); },
         MessageAnswer::Yes},
    };
    QtMessages messages(Title);
    for (const Case &c : cases) {
        QString title;
        int buttons = 0;
        whenBoxShows([&](QMessageBox *box) {
            title = box->windowTitle();
            buttons = int(box->buttons().size());
            c.answer(box);
        });
        EXPECT_EQ(messages.askWithCancel(MessageIcon::Question, QStringLiteral("Save?")), c.expected)
            << c.how;
        EXPECT_EQ(title, Title) << c.how;
        EXPECT_EQ(buttons, 3) << c.how;
    }
}

TEST(QtMessages, YesNoQuestionsStayAsTheyWere)
{
    QtMessages messages(Title);
    const std::pair<Qt::Key, bool> cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
    for (const auto &[key, yes] : cases) {
        whenBoxShows([key = key](QMessageBox *box) { QTest::keyClick(box, key); });
        EXPECT_EQ(messages.ask(MessageIcon::Question, QStringLiteral("Delete?")), yes);
    }
}

TEST(QtMessages, WindowsThatWouldCoverABoxAreHiddenWhileItShows)
{
    QWidget owner;
    owner.show();
    // An always-on-top tool window, as a progress window is, and an ordinary one.
    auto *covering = new QWidget(&owner, Qt::Tool | Qt::WindowStaysOnTopHint);
    covering->setProperty(QtMessages::HiddenDuringMessages, true);
    covering->show();
    auto *ordinary = new QWidget(&owner, Qt::Tool);
    ordinary->show();

    QtMessages messages(Title);
    bool coveringVisible = true;
    bool ordinaryVisible = false;
    whenBoxShows([&](QMessageBox *box) {
        coveringVisible = covering->isVisible();
        ordinaryVisible = ordinary->isVisible();
        box->accept();
    });
    messages.show(MessageIcon::Error, QStringLiteral("File corrupt!"));
    EXPECT_FALSE(coveringVisible);
    EXPECT_TRUE(ordinaryVisible);
    // Back once the box is gone: the operation may go on.
    EXPECT_TRUE(covering->isVisible());
}

TEST(QtMessages, TheInformativeTextReachesTheBoxUnderTheMessage)
{
    const QString text = QStringLiteral("Could not save file!");
    const QString detail = QStringLiteral("/home/user/wallpaper.kbm\nPermission denied");
    struct Case {
        const char *how;
        std::function<void(QtMessages &, const QString &)> run;
    };
    const Case cases[] = {
        {"show", [&](QtMessages &m, const QString &info) { m.show(MessageIcon::Error, text, info); }},
        {"ask", [&](QtMessages &m, const QString &info) { m.ask(MessageIcon::Question, text, info); }},
        {"askWithCancel",
         [&](QtMessages &m, const QString &info) { m.askWithCancel(MessageIcon::Question, text, info); }},
    };
    QtMessages messages(Title);
    for (const Case &c : cases) {
        for (const QString &informative : {detail, QString()}) {
            QString shownText;
            QString shownInformative = QStringLiteral("(no box)");
            whenBoxShows([&](QMessageBox *box) {
                shownText = box->text();
                shownInformative = box->informativeText();
                QTest::keyClick(box, Qt::Key_Escape);
            });
            c.run(messages, informative);
            EXPECT_EQ(shownText, text) << c.how;
            EXPECT_EQ(shownInformative, informative) << c.how;
        }
    }
    // The seam's own helpers hand it on as well.
    Messages::install(&messages);
    QString shownInformative;
    whenBoxShows([&](QMessageBox *box) {
        shownInformative = box->informativeText();
        box->accept();
    });
    Messages::warning(text, detail);
    Messages::install(nullptr);
    EXPECT_EQ(shownInformative, detail);
}

TEST(QtMessages, EveryBoxIsWideEnoughForItsWholeCaption)
{
    // Short messages under the program's caption and under a long one: the box leaves room
    // for the caption in its title bar's bold font beside the window manager's buttons.
    const QString longTitle =
        QStringLiteral("Tellanor Vistrel \u2013 a caption far longer than any message below it");
    for (const QString &title : {Title, longTitle}) {
        QtMessages messages(title);
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int needed = QFontMetrics(font).horizontalAdvance(title) + 128;
        for (const QString &text : {QStringLiteral("Done!"), QStringLiteral("OK?")}) {
            int width = 0;
            QString caption;
            whenBoxShows([&](QMessageBox *box) {
                width = box->width();
                caption = box->windowTitle();
                QTest::keyClick(box, Qt::Key_Escape);
            });
            messages.show(MessageIcon::Information, text);
            EXPECT_EQ(caption, title);
            EXPECT_GE(width, needed) << text.toStdString() << " under " << title.toStdString();
            whenBoxShows([&](QMessageBox *box) {
                width = box->width();
                QTest::keyClick(box, Qt::Key_Escape);
            });
            messages.askWithCancel(MessageIcon::Question, text);
            EXPECT_GE(width, needed) << text.toStdString() << " under " << title.toStdString();
        }
    }
}

TEST(QtMessages, TheTestsNameTheApplicationAsTheProgramDoes)
{
    // A display name would stand in for every caption a window lacks, so a
    // box shown without its caption could pass here and not for the user.
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("vistrel"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
    QMessageBox captionless;
    EXPECT_NE(captionless.windowTitle(), Title);
}

} // namespace
} // namespace vistrel
