#include "support/dialogwatch.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Named as the program names itself, and like it without a display name: a
    // window the program leaves without a caption shows no caption here either.
    QApplication::setApplicationName(QStringLiteral("vistrel"));
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new vistrel::test::PendingWatchCheck);
    return RUN_ALL_TESTS();
}
