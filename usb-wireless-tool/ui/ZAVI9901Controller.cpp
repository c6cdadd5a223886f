#include "ZAVI9901Controller.h"

#include "ZAVIText.h"

#include <QLabel>
#include <QPushButton>

ZAVI9901Controller::ZAVI9901Controller(QWidget *over) : ZAVIDialog(over)
{
    setObjectName(QStringLiteral("ZAVI9901"));
    mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98070010")));
    mText->setText(QStringLiteral("%1\n%2\n\n%3\n%4")
                       .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98070020")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98070050")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98070030")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98070040"))));
    mResumeButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010090")), kModalResponseAbort);
    mExitButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010030")), kExit);
}
