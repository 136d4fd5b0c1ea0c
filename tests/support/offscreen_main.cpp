#include <QGuiApplication>

#include <gtest/gtest.h>

// The main of core test programs that draw text: fonts need a QGuiApplication,
// here on Qt's offscreen platform, so no display and no widgets are needed.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
