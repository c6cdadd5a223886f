#include "ZAVI9904Controller.h"

#include "ZAVIText.h"

#include <QLabel>
#include <QPushButton>

namespace {

QString fourLines(const char *first, const char *second, const char *third, const char *fourth)
{
    return QStringLiteral("%1\n%2\n\n%3\n%4")
        .arg(ZAVIText(first), ZAVIText(second), ZAVIText(third), ZAVIText(fourth));
}

}   // namespace

ZAVI9904Controller::ZAVI9904Controller(int errorCode, QWidget *over) : ZAVIDialog(over)
{
    setObjectName(QStringLiteral("ZAVI9904"));
    switch (errorCode) {
    case WrongLength:
        mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98050010")));
        mSubTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98050020")));
        mText->setText(fourLines(QT_TRANSLATE_NOOP("QN", "WS98050030"), QT_TRANSLATE_NOOP("QN", "WS98050060"),
                                 QT_TRANSLATE_NOOP("QN", "WS98050040"),
                                 QT_TRANSLATE_NOOP("QN", "WS98050050")));
        break;
    case NotHexadecimal:
        mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98060010")));
        mSubTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98060020")));
        mText->setText(fourLines(QT_TRANSLATE_NOOP("QN", "WS98060030"), QT_TRANSLATE_NOOP("QN", "WS98060040"),
                                 QT_TRANSLATE_NOOP("QN", "WS98060050"),
                                 QT_TRANSLATE_NOOP("QN", "WS98060060")));
        break;
    case PreSharedKeyLength:
        mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98100010")));
        mText->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98100020")));
        break;
    default:
        break;
    }
    mSubTitle->setVisible(!mSubTitle->text().isEmpty());
    mButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010010")), kModalResponseAbort);
}
