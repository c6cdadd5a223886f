#pragma once
#include <QString>
#include <gtest/gtest.h>

class QWidget;

// The tool's windows with the English table loaded, as users see them. Each picture goes to
// screens/<test>/ under this test folder of the build tree.
class ZaviTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays the window out, saves its picture and expects every visible text to be readable.
    void saveScreen(QWidget *window, const QString &name);

    int shot = 0;
};

// Shows texts as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
