#include "ZAVI9903Controller.h"

#include "ZAVIText.h"

#include <QLabel>
#include <QPushButton>

ZAVI9903Controller::ZAVI9903Controller(QWidget *over) : ZAVIDialog(over)
{
    setObjectName(QStringLiteral("ZAVI9903"));
    mTitle->setText(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98160010")));
    mText->setText(QStringLiteral("%1\n\n\n%2")
                       .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98160020")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98160030"))));
    mButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010010")), kModalResponseAbort);
}
