// The key, security, certificate, credential, address and result screens on their own, on a
// setting model the test prepares, as users see them with the English table.
#include "Bundle.h"
#include "Localization.h"
#include "SecretField.h"
#include "ZAVI302Subview.h"
#include "ZAVI303Subview.h"
#include "ZAVI304Subview.h"
#include "ZAVI305Subview.h"
#include "ZAVI306Subview.h"
#include "ZAVI402Subview.h"
#include "ZAVI403Subview.h"
#include "ZAVIDialog.h"
#include "ZAVISettingInfo.h"
#include "ZAVITranslate.h"
#include "ZAVIWindow.h"
#include "ZAVIWindowController.h"
#include "ZaviFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// The tests let a screen read this shared model on entry and write it back on leaving, then
// compare the stored values.
class ScreensTest : public ZaviTest
{
protected:
    // Shows a screen without the wizard window around it. The model is handed over before
    // onShiftIn(), because that call fills the widgets from it: whatever a test wants to see on
    // entry has to be in `setting` before enter(), or be followed by another onShiftIn(). The
    // caller owns the screen and keeps it as a local of the test, so it goes away before the model
    // it points to.
    template <class Screen>
    std::unique_ptr<Screen> enter()
    {
        auto screen = std::make_unique<Screen>();
        screen->setSettingInfo(&setting);
        screen->resize(620, 420);
        screen->setWindowTitle(screen->title());
        screen->show();
        screen->onShiftIn();
        screen->updateMainWindow();
        return screen;
    }

    // The title of the modal dialog that opens during `action`, after pressing its first button.
    static QString dialogDuring(const std::function<void()> &action)
    {
        // Stays null when no dialog opens, and a null QString equals an empty one. That is why a
        // case with an empty expected title passes only if the action ran without a dialog.
        QString title;
        QTimer poll;
        // The action blocks while a modal dialog is open, so the answer has to come from a timer
        // that fires inside the dialog's own event loop. If the action opened several dialogs one
        // after another, each would be ended and the last title would be returned.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<ZAVIDialog *>(QApplication::activeModalWidget())) {
                title = dialog->mTitle->text();
                // Ending the dialog lets the blocked action return; without it the test would hang
                // here.
                dialog->done(ZAVIDialog::kModalResponseAbort);
            }
        });
        poll.start(10);
        action();
        return title;
    }

    // Gives the visible texts in list order, so one comparison checks number, order and wording of
    // the entries.
    static QStringList items(const QComboBox *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->itemText(i));
        return out;
    }

    // A member of the fixture, so it outlives the screens the test bodies hold and can still be
    // read after onShiftOut().
    ZAVISettingInfo setting;
};

struct KeyScreenCase
{
    // Decides which rule the key meets: with 2 it is checked as a WEP key, so "abcdef" fails for
    // its six characters; with 4 it is checked as a passphrase, so "1234567" is one character
    // short.
    int encryption;
    const char *key;
    const char *dialog;   // empty: accepted
};

void PrintTo(const KeyScreenCase &c, std::ostream *os)
{
    *os << "encryption " << c.encryption << " key " << c.key;
}

class NetworkKeyScreen : public ScreensTest, public ::testing::WithParamInterface<KeyScreenCase>
{};

// A wrong key does not disable Next. The button only needs some text, and the real check runs in
// readyToNextWindow(), which explains the problem in a dialog and holds the user on the screen.
TEST_P(NetworkKeyScreen, ChecksTheKeyBeforeGoingOn)
{
    const KeyScreenCase &c = GetParam();
    setting.userSettings().setEncryption(c.encryption);
    auto screen = enter<ZAVI302Subview>();
    QTest::keyClicks(screen->mNetworkKeyInput->lineEdit(), QString::fromLatin1(c.key));
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    bool ready = false;
    // dialogDuring() returns the title, so the screen's own answer is carried out of the lambda
    // through `ready`.
    EXPECT_EQ(dialogDuring([&] { ready = screen->readyToNextWindow(); }), QString::fromUtf8(c.dialog));
    // An empty expected title means the key is accepted, so going on and showing a dialog must
    // exclude each other.
    EXPECT_EQ(ready, *c.dialog == '\0');
}

const char *const kWrongLength = "The network key has the wrong length";
// Applies only once the length fits: "012345678x" has the ten characters of a hexadecimal WEP key,
// but x is no hexadecimal digit.
const char *const kNotHex = "The network key contains characters that are not allowed";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, NetworkKeyScreen, ::testing::Values(
    KeyScreenCase{2, "abcde", ""},
    KeyScreenCase{2, "abcdefghijklm", ""},
    KeyScreenCase{2, "0123456789", ""},
    KeyScreenCase{2, "012345678x", kNotHex},
    KeyScreenCase{2, "abcdef", kWrongLength},
    KeyScreenCase{4, "1234567", kWrongLength},
    KeyScreenCase{4, "passphrase", ""}));
// clang-format on

TEST_F(ScreensTest, NetworkKeyIsMaskedUntilAskedAndStoredWithItsWepForm)
{
    // Encryption 2 is WEP, the case in which the size and type of the key matter in addition to
    // its text.
    setting.userSettings().setEncryption(2);
    auto screen = enter<ZAVI302Subview>();
    EXPECT_FALSE(screen->buttonState(WizardPage::NextButton).enabled);
    QTest::keyClicks(screen->mNetworkKeyInput->lineEdit(), "0123456789abcdef0123456789");
    EXPECT_EQ(screen->mNetworkKeyInput->lineEdit()->echoMode(), QLineEdit::Password);
    saveScreen(screen.get(), "ZAVI302-key");
    screen->onShiftOut();
    EXPECT_EQ(setting.userSettings().networkKey(), "0123456789abcdef0123456789");
    // Both values follow from the 26 characters typed: that is the long key, size 2, written as
    // hexadecimal digits, type 1. The same size typed as 13 plain characters would give type 2.
    EXPECT_EQ(setting.userSettings().wepKeySize(), 2);
    EXPECT_EQ(setting.userSettings().wepKeyType(), 1);
}

TEST_F(ScreensTest, SecurityOnTheAdvancedPathOffersWhatTheDeviceSupports)
{
    setting.setIsAdvanced(true);
    setting.userSettings().setSsid("Office");
    // The mask "0" offers no method at all. The list is then empty, the key field is off, and Next
    // stays enabled so that the user is not stuck on a screen without a choice.
    setting.deviceInfo().setSupportAuth("0");
    auto screen = enter<ZAVI303Subview>();
    EXPECT_EQ(screen->mAuthMethodList->count(), 0);
    EXPECT_FALSE(screen->mNetworkKey->isEnabled());
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);

    // The mask is hexadecimal, and the method with code n has bit n - 1. 0x60003 has bits 0, 1, 17
    // and 18 set, which gives the codes 1, 2, 18 and 19, the four entries expected below.
    setting.deviceInfo().setSupportAuth("60003");
    // The lists are built on entry, so a changed mask shows only after the screen is entered
    // again.
    screen->onShiftIn();
    EXPECT_EQ(items(screen->mAuthMethodList),
              (QStringList{"Open system", "Shared key", "WPA2 Personal", "WPA/WPA2 Personal"}));
    EXPECT_EQ(items(screen->mEncMethodList), (QStringList{"None", "WEP"}));
    EXPECT_FALSE(screen->mInnAuthMethodList->isEnabled());
    screen->mAuthMethodList->setCurrentIndex(2);
    // Setting the index from code does not send the signal of a user's pick, so the handler is
    // called directly. It rebuilds the encryption list for the new method and switches the key
    // field on.
    screen->onmAuthMethodListClick();
    EXPECT_EQ(items(screen->mEncMethodList), QStringList{"AES"});
    EXPECT_TRUE(screen->mNetworkKey->isEnabled());
    // The chosen method needs a key and the field is still empty, which is what holds Next.
    EXPECT_FALSE(screen->buttonState(WizardPage::NextButton).enabled);
    QTest::keyClicks(screen->mNetworkKey->lineEdit(), "short");
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    saveScreen(screen.get(), "ZAVI303-advanced");
    // This method's key length is the device's to judge.
    EXPECT_TRUE(screen->readyToNextWindow());
    screen->onShiftOut();
    // Row 2 is stored as the method's own code, 18, and not as its row. AES is stored as 4, and
    // the disabled inner list as 0.
    EXPECT_EQ(setting.userSettings().authentication(), 18);
    EXPECT_EQ(setting.userSettings().encryption(), 4);
    EXPECT_EQ(setting.userSettings().innerAuthentication(), 0);
    EXPECT_EQ(setting.userSettings().networkKey(), "short");
    EXPECT_EQ(screen->nextWinCode(), "ZAVI401");
}

// The advanced flag is not set here, so the list is the fixed enterprise one and not the device's
// mask. The device has no certificates in this model, which leaves out the certificate method and
// makes three entries.
TEST_F(ScreensTest, SecurityOfAnEnterpriseNetworkPreselectsPeap)
{
    setting.userSettings().setSsid("Campus");
    setting.userSettings().setUserKey("old password");
    auto screen = enter<ZAVI303Subview>();
    EXPECT_EQ(items(screen->mAuthMethodList), (QStringList{"EAP-FAST", "PEAP", "EAP-TTLS"}));
    EXPECT_EQ(screen->mAuthMethodList->currentText(), "PEAP");
    EXPECT_EQ(items(screen->mInnAuthMethodList), (QStringList{"MS-CHAPv2", "GTC"}));
    EXPECT_FALSE(screen->mNetworkKey->isEnabled());
    saveScreen(screen.get(), "ZAVI303-enterprise");
    // No handler is called after these two changes, so onShiftOut() has to read the lists
    // themselves. Row 1 means GTC, stored as 6, and AES, stored as 4.
    screen->mInnAuthMethodList->setCurrentIndex(1);
    screen->mEncMethodList->setCurrentIndex(1);
    screen->onShiftOut();
    EXPECT_EQ(setting.userSettings().authentication(), 15);
    EXPECT_EQ(setting.userSettings().innerAuthentication(), 6);
    EXPECT_EQ(setting.userSettings().encryption(), 4);
    // PEAP signs in with a password, so leaving the screen with it must not wipe the one stored
    // before.
    EXPECT_EQ(setting.userSettings().userKey(), "old password");
    EXPECT_EQ(screen->nextWinCode(), "ZAVI304");
}

TEST_F(ScreensTest, CertificatesListTheDecodedNamesAndStoreTheDevicesIndex)
{
    setting.userSettings().setSsid("Campus");
    setting.userSettings().setAuthentication(17);
    ZAVIDeviceInfo &d = setting.deviceInfo();
    // One CA certificate on the device is what brings the three verification choices; without any,
    // only "Do not check" is offered.
    d.setCACerNum(1);
    // The indexes and the names are parallel lists: the second name belongs to index 7. The names
    // are stored hex-encoded, and the screen has to decode them before it puts the row number in
    // front.
    d.setClientIndexs({"3", "7"});
    d.setClientNames({ZAVITranslate::hexDash(QString::fromUtf8("Сертификат")),
                      ZAVITranslate::hexDash(QString::fromUtf8("証明書"))});
    auto screen = enter<ZAVI304Subview>();
    EXPECT_EQ(items(screen->mClientCertificateList),
              (QStringList{QString::fromUtf8("1.Сертификат"), QString::fromUtf8("2.証明書")}));
    EXPECT_EQ(screen->mServerCerVerificationList->count(), 3);
    EXPECT_FALSE(screen->mServerID->isEnabled());
    screen->mClientCertificateList->setCurrentIndex(1);
    // The last choice compares the server's name, so it switches the ID field on and holds Next
    // until something is typed there.
    screen->mServerCerVerificationList->setCurrentIndex(2);
    screen->onServerCerListClick();
    EXPECT_TRUE(screen->mServerID->isEnabled());
    EXPECT_FALSE(screen->buttonState(WizardPage::NextButton).enabled);
    QTest::keyClicks(screen->mServerID, QString::fromUtf8("radius.example"));
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    saveScreen(screen.get(), "ZAVI304-certificates");
    screen->onShiftOut();
    // Row 1, labelled "2.", is stored as 7, the index the device gave for it. Storing the row or
    // the label's number would select another certificate on the device.
    EXPECT_EQ(setting.userSettings().clientCerIndex(), 7);
    EXPECT_EQ(setting.userSettings().serverCertificate(), 2);
    EXPECT_EQ(setting.userSettings().serverID(), "radius.example");

    // A second visit without a reset keeps both choices.
    screen->onShiftIn();
    EXPECT_EQ(screen->mClientCertificateList->currentIndex(), 1);
    EXPECT_EQ(screen->mServerCerVerificationList->currentIndex(), 2);
}

TEST_F(ScreensTest, CertificatesWithoutCaCertificatesNeverAskForTheServerID)
{
    // Method 13 uses no client certificate, so that list is off, and the model has no CA
    // certificate either.
    setting.userSettings().setAuthentication(13);
    auto screen = enter<ZAVI304Subview>();
    EXPECT_EQ(items(screen->mServerCerVerificationList), QStringList{"Do not check"});
    EXPECT_FALSE(screen->mClientCertificateList->isEnabled());
    EXPECT_FALSE(screen->mServerID->isEnabled());
    screen->onShiftOut();
    // -1 stands for no client certificate. The verification value is the row of its list, so "Do
    // not check" is 0.
    EXPECT_EQ(setting.userSettings().clientCerIndex(), -1);
    EXPECT_EQ(setting.userSettings().serverCertificate(), 0);
    EXPECT_EQ(setting.userSettings().serverID(), "");
}

TEST_F(ScreensTest, CredentialsAskForThePasswordExceptWithACertificate)
{
    setting.userSettings().setSsid("Campus");
    setting.userSettings().setAuthentication(15);
    auto screen = enter<ZAVI305Subview>();
    QTest::keyClicks(screen->mUserID, "alice");
    EXPECT_FALSE(screen->buttonState(WizardPage::NextButton).enabled);
    // Of 40 characters typed one by one, the first 32 are kept and the rest refused.
    QTest::keyClicks(screen->mPassword->lineEdit(), QString(40, 'p'));
    EXPECT_EQ(screen->mPassword->text(), QString(32, 'p'));
    // Makes room for one character first, so the refusal of "é" that follows is due to the
    // character and not to a full field.
    screen->mPassword->lineEdit()->backspace();
    screen->mPassword->lineEdit()->insert(QString::fromUtf8("é"));
    EXPECT_EQ(screen->mPassword->text(), QString(31, 'p'));
    QTest::keyClicks(screen->mPassword->lineEdit(), "p");
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    saveScreen(screen.get(), "ZAVI305-password");
    screen->onShiftOut();
    EXPECT_EQ(setting.userSettings().userKey(), QString(32, 'p'));

    // Method 17 signs in with a certificate. The password field is emptied and switched off, the
    // user ID alone is enough for Next, and leaving the screen also wipes the password stored a
    // moment ago.
    setting.userSettings().setAuthentication(17);
    screen->onShiftIn();
    EXPECT_FALSE(screen->mPassword->isEnabled());
    EXPECT_EQ(screen->mPassword->text(), "");
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    screen->onShiftOut();
    EXPECT_EQ(setting.userSettings().userKey(), "");
}

TEST_F(ScreensTest, AddressFieldsMoveOnAndHoldNextUntilAllAreFilled)
{
    auto screen = enter<ZAVI402Subview>();
    // The screen starts with automatic addressing, which needs no input.
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    screen->mStaticRow->click();
    ASSERT_TRUE(screen->isAllEnable);
    EXPECT_FALSE(screen->buttonState(WizardPage::NextButton).enabled);
    // Twelve fields in the order IP address, subnet mask, gateway, four octets each.
    const auto &fields = screen->octetFields();
    // Shows the limit and the jump together: 300 is above 255 and is cut to it, and the third
    // digit moves the focus on.
    QTest::keyClicks(fields[0], "300");
    EXPECT_EQ(fields[0]->text(), "255");
    // Asks the screen which of its children has the focus, which works even if the window is not
    // the active one on the desktop.
    EXPECT_EQ(screen->focusWidget(), fields[1]);
    QTest::keyClicks(fields[1], "12");
    // After two digits a third may still follow, so the focus stays.
    EXPECT_EQ(screen->focusWidget(), fields[1]);
    // Values for the fields from index 2 on: the rest of the address, then mask and gateway. The
    // loop runs to the number of fields, so a further field needs a further value here.
    const char *rest[] = {"1", "10", "255", "255", "255", "0", "192", "168", "1", "1"};
    for (size_t i = 2; i < fields.size(); ++i)
        QTest::keyClicks(fields[i], QString::fromLatin1(rest[i - 2]));
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    saveScreen(screen.get(), "ZAVI402-static");
    screen->onShiftOut();
    EXPECT_TRUE(setting.userSettings().isStaticIP());
    EXPECT_EQ(setting.userSettings().IPAddress(), "255.12.1.10");
    EXPECT_EQ(setting.userSettings().subnetMask(), "255.255.255.0");
    EXPECT_EQ(setting.userSettings().gateway(), "192.168.1.1");
    // The fourth field holds "10", so two key presses empty it. After one it would read "1" and
    // still be filled.
    QTest::keyClick(fields[3], Qt::Key_Backspace);
    QTest::keyClick(fields[3], Qt::Key_Backspace);
    EXPECT_FALSE(screen->buttonState(WizardPage::NextButton).enabled);
    // Automatic addressing does not look at the fields, so the empty octet no longer holds Next,
    // and leaving the screen clears the address stored before.
    screen->mAutomaticRow->click();
    EXPECT_TRUE(screen->buttonState(WizardPage::NextButton).enabled);
    screen->onShiftOut();
    EXPECT_FALSE(setting.userSettings().isStaticIP());
    EXPECT_EQ(setting.userSettings().IPAddress(), "");
}

// One report code and the whole text it must give, line breaks and tabs included.
struct FailureCase
{
    int errCode;
    const char *message;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << "report code " << c.errCode;
}

class FailureScreen : public ScreensTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(FailureScreen, ExplainsTheReportCode)
{
    setting.setErrCode(GetParam().errCode);
    // Set for all codes, although only the text for 7 quotes it.
    setting.deviceInfo().setMacAddress("00:80:92:AB:CD:EF");
    auto screen = enter<ZAVI403Subview>();
    EXPECT_EQ(screen->mText->text(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(screen->buttonState(WizardPage::NextButton).text, "Try Again");
    // The only way on from this screen is to try again, so Back is hidden and not merely disabled.
    EXPECT_FALSE(screen->buttonState(WizardPage::BackButton).shown);
    saveScreen(screen.get(), QStringLiteral("ZAVI403-%1").arg(GetParam().errCode));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, FailureScreen, ::testing::Values(
    FailureCase{3, "The printer could not find the network.\n\nCheck that your wireless router is switched on and within reach of the printer.\n\nThen click Try Again and choose the network again."},
    FailureCase{4, "The network did not accept the network key.\n\nCheck the network key and the security settings of your wireless router, then click Try Again."},
    FailureCase{5, "The network did not let the printer sign in.\n\nCheck the user ID, password and certificate settings with your network administrator, then click Try Again."},
    FailureCase{6, "The printer could not get an IP address on this network.\n\nCheck the IP address settings, then click Try Again."},
    FailureCase{7, "The printer could not connect to the wireless network.\nCheck the network name and the security settings.\n\nIf your router admits only known devices, add the printer's address to its list:\n\tMAC address: 00:80:92:AB:CD:EF\n\nThen click Try Again.\n\n"}));
// clang-format on

TEST_F(ScreensTest, GermanTableGivesEveryTextOfTheScreens)
{
    // Loaded before the window is built, so texts set during construction are German too. Without
    // the table the rest of the test would mean nothing, hence the assertion.
    ASSERT_TRUE(
        Localization::load(Bundle::main().resourcePath(), QStringLiteral("Zavi"), QLocale(QLocale::German)));
    ZAVIWindowController german(false);
    ZAVIWindow &w = german.window();
    // The window has a model of its own; the fixture's `setting` plays no part in this test.
    ZAVISettingInfo &s = w.settingInfo();
    // A hexadecimal escape takes in all the hexadecimal digits that follow it. It ends here
    // because r is none; before a letter from a to f the literal would have to be split.
    s.userSettings().setSsid(QString::fromUtf8("B\xc3\xbcro"));
    s.userSettings().setEncryption(4);
    // With method 17, a CA certificate and a client certificate, the certificate screen has
    // entries to show in its lists.
    s.userSettings().setAuthentication(17);
    s.deviceInfo().setCACerNum(1);
    s.deviceInfo().setClientIndexs({"2"});
    s.deviceInfo().setClientNames({ZAVITranslate::hexDash(QStringLiteral("Zertifikat"))});
    s.deviceInfo().setMacAddress("00:80:92:AB:CD:EF");
    s.setErrCode(7);
    w.show();
    // The result screen comes last because the check after the loop reads the Next button as that
    // screen leaves it. The other screens are only saved as pictures.
    for (const char *code : {"ZAVI306", "ZAVI302", "ZAVI303", "ZAVI304", "ZAVI305", "ZAVI401", "ZAVI402",
                             "ZAVI202", "ZAVI403"}) {
        w.decorateWindowWithWinCode(QString::fromLatin1(code));
        saveScreen(&w, QStringLiteral("%1-de").arg(QLatin1String(code)));
    }
    EXPECT_EQ(w.mMainWindowNextButton->text(), QStringLiteral("Erneut versuchen"));
}

struct FieldCase
{
    const char *name;
    // A recipe instead of a finished screen: widgets need a running QApplication, so the test body
    // builds the screen.
    std::function<std::unique_ptr<ZAVISubview>()> make;
    std::function<QLineEdit *(ZAVISubview *)> field;
    // Counts bytes of UTF-8. For ASCII that equals the number of characters; for the server ID the
    // difference shows.
    int maxLength;
    bool asciiOnly;
};

void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes a plain function pointer, into which a lambda without captures converts, and wraps it for
// the common base class, so that screens of different types fit into one table.
template <class Screen>
FieldCase fieldCase(const char *name, QLineEdit *(*field)(Screen *), int maxLength, bool asciiOnly)
{
    return {name, [] { return std::make_unique<Screen>(); },
            [field](ZAVISubview *screen) { return field(static_cast<Screen *>(screen)); }, maxLength,
            asciiOnly};
}

class FieldLimit : public ScreensTest, public ::testing::WithParamInterface<FieldCase>
{};

TEST_P(FieldLimit, RefusesWhatTheFieldCannotHold)
{
    const FieldCase &c = GetParam();
    // Built without enter(), so the limits have to be in force from construction, before any model
    // or onShiftIn().
    std::unique_ptr<ZAVISubview> screen = c.make();
    QLineEdit *field = c.field(screen.get());
    // insert() brings the whole text at once, as pasting does, unlike the key clicks of the other
    // tests.
    field->insert(QString(c.maxLength, 'a'));
    field->insert(QStringLiteral("a"));
    EXPECT_EQ(field->text(), QString(c.maxLength, 'a'));
    field->clear();
    field->insert(QString::fromUtf8("Caf\xc3\xa9"));
    // A refused text is dropped as a whole: an ASCII field stays empty and does not keep "Caf".
    EXPECT_EQ(field->text(), c.asciiOnly ? QString() : QString::fromUtf8("Caf\xc3\xa9"));
    if (!c.asciiOnly) {
        // Three bytes each: 21 fill 63 of the 64 bytes, a 22nd does not fit.
        field->clear();
        field->insert(QString(21, QChar(0x65E5)));
        EXPECT_EQ(field->text().size(), 21);
        field->insert(QString(QChar(0x65E5)));
        EXPECT_EQ(field->text().size(), 21);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, FieldLimit, ::testing::Values(
    fieldCase<ZAVI306Subview>("networkName", [](ZAVI306Subview *s) { return s->mSSIDName; }, 32, true),
    fieldCase<ZAVI302Subview>("networkKey", [](ZAVI302Subview *s) { return s->mNetworkKeyInput->lineEdit(); }, 63, true),
    fieldCase<ZAVI303Subview>("securityKey", [](ZAVI303Subview *s) { return s->mNetworkKey->lineEdit(); }, 63, true),
    fieldCase<ZAVI304Subview>("serverID", [](ZAVI304Subview *s) { return s->mServerID; }, 64, false),
    fieldCase<ZAVI305Subview>("userID", [](ZAVI305Subview *s) { return s->mUserID; }, 64, true),
    fieldCase<ZAVI305Subview>("password", [](ZAVI305Subview *s) { return s->mPassword->lineEdit(); }, 32, true)),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on

}   // namespace
