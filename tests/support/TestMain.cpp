#include <QApplication>
#include <gtest/gtest.h>

// Every test program has an application object, so event loops, timers and widgets work.
int main(int argc, char **argv)
{
    // Without a display (CI, and the test listing at build time) widgets render offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
