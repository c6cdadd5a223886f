#include "ZAVI9906Controller.h"

#include "ZAVIText.h"

#include <QLabel>
#include <QPushButton>

ZAVI9906Controller::ZAVI9906Controller(QWidget *over) : ZAVIDialog(over)
{
    setObjectName(QStringLiteral("ZAVI9906"));
    mTitle->hide();
    mText->setText(QStringLiteral("%1\n\n\n%2")
                       .arg(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98170010")),
                            ZAVIText(QT_TRANSLATE_NOOP("QN", "WS98170020"))));
    mButton = addButton(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS99010010")), kModalResponseAbort);
}
