/*
 * Checks that help pages go to the desktop's URL handler and that a failure is reported in a
 * message box over the right window. The fixture shows a window with a link button in it, and
 * tests register a recorder for a scheme of their own, or leave it out to force a failure.
 * HelpOpener::open() gives the outcome, and failureSheet() finds the report belonging to a
 * widget's window. Further tests cover which window the report stands over, how a second report
 * replaces the first, and the look of the link button.
 */
#include "HelpOpener.h"
#include "LinkButton.h"
#include "MessageSheet.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Stands in for the browser: records the pages it is asked to open.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // The desktop services call this by name through the meta-object, so it must stay a slot
    // taking one QUrl, and the moc include at the end of the file must stay too.
    void open(const QUrl &url) { opened.append(url); }
};

// A scheme of the tests' own keeps ordinary web links out of the handler registration.
const QString scheme = QStringLiteral("qn-help");

class HelpOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = showWindow(QStringLiteral("Set-up"));
        ASSERT_TRUE(window);
        // Created without a parent; adding it to the window's layout hands it to the window, which
        // deletes it.
        link = new LinkButton(QStringLiteral("Privacy policy"),
                              QUrl(QStringLiteral("qn-help://127.0.0.1/policy")));
        window->layout()->addWidget(link);
        // Lets the layout place and show the button before a test clicks it or takes its picture.
        QApplication::processEvents();
    }
    // Handlers are registered for the whole process, not per fixture, so the scheme is cleared
    // even after tests that set none or stopped at a failed assertion.
    void TearDown() override { QDesktopServices::unsetUrlHandler(scheme); }

    // Looks through the box's labels, since the main and the informative text sit in separate
    // ones. The match is exact, so text with additions does not count.
    bool shownText(QMessageBox *box, const QString &text)
    {
        for (const QLabel *label : box->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        return false;
    }

    std::unique_ptr<QWidget> window;
    LinkButton *link = nullptr;
    Recorder recorder;
};

TEST_F(HelpOpenerTest, HandsThePageToTheDesktopsHandler)
{
    QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    EXPECT_TRUE(HelpOpener::open(QUrl(QStringLiteral("qn-help://127.0.0.1/faq")), link));
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("qn-help://127.0.0.1/faq"))});
    // No report may be left behind when the page was handed on.
    EXPECT_EQ(HelpOpener::failureSheet(window.get()), nullptr);
}

struct FailureCase
{
    const char *name;
    const char *url;
    const char *handlerMethod;   // null: no handler at all
};

class HelpOpenerFailure : public HelpOpenerTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(HelpOpenerFailure, SaysSoOverTheWindow)
{
    const FailureCase &c = GetParam();
    // With "missing" the handler is registered, but Recorder has no slot of that name, so the call
    // by name fails and the page counts as not opened.
    if (c.handlerMethod)
        QDesktopServices::setUrlHandler(scheme, &recorder, c.handlerMethod);
    const QUrl url(QString::fromLatin1(c.url));
    EXPECT_FALSE(HelpOpener::open(url, link));

    QMessageBox *box = HelpOpener::failureSheet(link);
    ASSERT_TRUE(box);
    // The request came from the link button, yet the report must hang on the window that holds it.
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(shownText(box, QStringLiteral("The page could not be opened.")));
    EXPECT_TRUE(shownText(box, url.toDisplayString()));
    // click() works synchronously, so the report must be gone by the next line without events
    // being processed.
    box->buttons().first()->click();
    EXPECT_EQ(HelpOpener::failureSheet(link), nullptr);
}

// The last two cases register a working slot, but an empty or relative address has no scheme to
// match it by, so opening must still fail. The names become part of the test names, which may hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, HelpOpenerFailure,
                         ::testing::Values(FailureCase{"NoHandler", "qn-help://127.0.0.1/faq", nullptr},
                                           FailureCase{"HandlerFails", "qn-help://127.0.0.1/faq", "missing"},
                                           FailureCase{"NoAddress", "", "open"},
                                           FailureCase{"RelativeAddress", "faq.html", "open"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HelpOpenerTest, ReportsOverTheMainWindowWhenAskedFromABoxAboveIt)
{
    MessageSheet sheet;
    // The box that asks is itself a top-level window, so it would be the nearest parent for the
    // report.
    QMessageBox *asking =
        sheet.open(window.get(), {QMessageBox::Information, {}, QStringLiteral("Not found"), {}, {}});
    EXPECT_FALSE(HelpOpener::open(QUrl(QStringLiteral("qn-help://127.0.0.1/faq")), asking));
    // The asking box goes first. A report parented to it would go too, so the checks below show
    // that it belongs to the main window and stays up.
    sheet.close();
    QMessageBox *box = HelpOpener::failureSheet(window.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_TRUE(box->isVisible());
    saveScreen(box, QStringLiteral("HelpOpenerFailure"));
}

// Unlike a message box, an ordinary dialog keeps the report for itself, and looking from the main
// window must not find it.
TEST_F(HelpOpenerTest, ReportsOverTheDialogThatAsked)
{
    QDialog dialog(window.get());
    dialog.show();
    EXPECT_FALSE(HelpOpener::open(QUrl(QStringLiteral("qn-help://127.0.0.1/faq")), &dialog));
    QMessageBox *box = HelpOpener::failureSheet(&dialog);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->parentWidget(), &dialog);
    EXPECT_EQ(HelpOpener::failureSheet(window.get()), nullptr);
}

TEST_F(HelpOpenerTest, KeepsOneReportPerWindow)
{
    const QUrl url(QStringLiteral("qn-help://127.0.0.1/faq"));
    HelpOpener::open(url, link);
    // Read again after the second call, so a replaced report must be hidden at once but deleted
    // later, when events are processed.
    QMessageBox *first = HelpOpener::failureSheet(window.get());
    HelpOpener::open(url, link);
    QMessageBox *second = HelpOpener::failureSheet(window.get());
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->isVisible());
    // Counts visible boxes, because the replaced one may still be a child of the window while it
    // waits to be deleted. Each true adds 1.
    int open = 0;
    for (const QMessageBox *box : window->findChildren<QMessageBox *>())
        open += box->isVisible();
    EXPECT_EQ(open, 1);
}

TEST_F(HelpOpenerTest, LinkButtonLooksLikeALinkAndOpensItsPage)
{
    saveScreen(link, QStringLiteral("LinkButton"));
    EXPECT_TRUE(link->isFlat());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::Active, QPalette::ButtonText),
              link->palette().color(QPalette::Active, QPalette::Link));

    QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(recorder.opened, QList<QUrl>{link->url()});
}

TEST_F(HelpOpenerTest, LinkButtonTakesTheLinkColourOfANewPalette)
{
    // Changes just the link colour of a copy; the button has to carry it over to its text colour
    // when the palette is set.
    QPalette palette = link->palette();
    palette.setColor(QPalette::Link, Qt::darkGreen);
    link->setPalette(palette);
    EXPECT_EQ(link->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::darkGreen));
}

}   // namespace

#include "HelpOpenerTest.moc"
