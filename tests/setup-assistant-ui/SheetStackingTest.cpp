#include "WizardFixture.h"

#include "ChooseDeviceView.h"
#include "ModelListView.h"

#include <QApplication>

namespace {

// On an X server without a window manager nothing keeps a sheet above its window: whatever the
// program raises last is on top. These tests run under their own Xvfb.
class SheetStacking : public WizardTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        WizardTest::SetUp();
    }

    // The window the X server shows at the middle of the widget.
    static QWidget *shownAt(const QWidget *widget)
    {
        return QApplication::topLevelAt(widget->geometry().center());
    }
};

TEST_F(SheetStacking, TheNotFoundSheetStaysAboveTheWindowBroughtToTheFront)
{
    // Another brand's medium whose first model has USB alone: straight to a USB search.
    ASSERT_NO_FATAL_FAILURE(useAnotherBrandsMedium());
    ASSERT_TRUE(launch());
    ASSERT_TRUE(screen<ModelListView>());
    clickNext();
    ASSERT_TRUE(screen<ChooseDeviceView>());
    runSearchWait(20);
    QMessageBox *sheet = delegate->alert();
    ASSERT_TRUE(sheet);
    // The window comes to the front a moment after the wait.
    pumpEvents(400);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(shownAt(sheet), sheet);
    EXPECT_EQ(QApplication::activeModalWidget(), sheet);
    saveScreen(QStringLiteral("DeviceNotFound"));
}

}   // namespace
