#include <QApplication>
#include <gtest/gtest.h>

// Every test program has an application object, so event loops, timers and widgets work.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
