#include "ZAVI9902Controller.h"

#include "ZAVIText.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

ZAVI9902Controller::ZAVI9902Controller(const QString &ssid, QWidget *over)
    : ZAVIDialog(over), mNameOfSSID(new QLabel), mSSID(new QLabel)
{
    setObjectName(QStringLiteral("ZAVI9902"));
    mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05060010")));
    mNameOfSSID->setTextFormat(Qt::PlainText);
    mNameOfSSID->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05060040")));
    // The name comes from the device's scan: plain text, never markup.
    mSSID->setTextFormat(Qt::PlainText);
    mSSID->setText(ssid);
    auto *row = new QFormLayout;
    row->addRow(mNameOfSSID, mSSID);
    bodyLayout()->addLayout(row);
    mText->setText(QStringLiteral("%1\n%2\n%3")
                       .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05060020")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05060021")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05060030"))));
    mOKButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010010")), kModalResponseStop);
    mCancelButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010020")), kModalResponseAbort);
}
