#include <QApplication>
#include <gtest/gtest.h>

// Every test program has an application object, so event loops, timers and widgets work. Widgets
// render offscreen unless a platform is named (test discovery runs the programs without the
// tests' environment).
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
