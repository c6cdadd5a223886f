/*
 * Fills the welcome page once, at construction, from the bundle's info dictionary and the
 * translated texts, offers Next and Cancel, and names ZAVI301 as the next screen whatever the
 * state.
 */
#include "ZAVI101Subview.h"

#include "Bundle.h"
#include "ZAVIText.h"
#include "ui_ZAVI101Subview.h"

ZAVI101Subview::ZAVI101Subview(QWidget *parent)
    : ZAVISubview(QStringLiteral("ZAVI101"), parent), ui(std::make_unique<Ui::ZAVI101Subview>())
{
    ui->setupUi(this);
    const QVariantMap info = Bundle::main().infoDictionary();
    // A key missing from the dictionary yields an empty text, so version 1.2 without a build
    // number shows as "1.2()".
    ui->mProgramVersion->setText(QStringLiteral("Program Version: %1(%2)")
                                     .arg(info.value(QStringLiteral("CFBundleShortVersionString")).toString(),
                                          info.value(QStringLiteral("CFBundleVersion")).toString()));
    ui->mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS02010020")));
    ui->mResourceVersion->setText(
        QStringLiteral("Resource Version: %1").arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS01000040"))));
    ui->mDialogButton->hide();
    setTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS02010010")));
    needNextButtonFlg = enableNextButtonFlg = true;
    needCancelButtonFlg = enableCancelButtonFlg = true;
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only forward-declares that class.
ZAVI101Subview::~ZAVI101Subview() = default;

QString ZAVI101Subview::nextWinCode() const
{
    return QStringLiteral("ZAVI301");
}
