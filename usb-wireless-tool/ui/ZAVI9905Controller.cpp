#include "ZAVI9905Controller.h"

#include "ZAVIDialog.h"
#include "ZAVIText.h"

namespace {

QString progressText(const QString &windowCode)
{
    if (windowCode == QLatin1String("ZAVI301"))
        return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS05030010"));
    // The setting's text for ZAVI401 and ZAVI202, and for any other screen too.
    return ZAVIText(QT_TRANSLATE_NOOP("QN", "WS08010010"));
}

}   // namespace

ZAVI9905Controller::ZAVI9905Controller(const QString &windowCode, QWidget *over)
    : ProgressSheet(over, progressText(windowCode))
{
    setObjectName(QStringLiteral("ZAVI9905"));
    setWindowTitle(ZAVIText(QT_TRANSLATE_NOOP("QN", "WS01000010")));
}

void ZAVI9905Controller::showWindow()
{
    if (parentWidget())
        setPopupWindowPostion(this, parentWidget()->window());
    start();
}

void ZAVI9905Controller::closeWindow()
{
    finish();
}
