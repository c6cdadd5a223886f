#include "Bundle.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "Log.h"
#include "QNWirelessWizController.h"
#include "UiTranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The window is hidden while the USB tool runs; the wizard's end is decided by its controller.
    app.setQuitOnLastWindowClosed(false);
    qnLogSetIdent("Tamsin");
    const Bundle bundle = Bundle::main();
    // English is the base language when the user's language has no texts of its own.
    if (!Localization::load(bundle.resourcePath(), QStringLiteral("Tamsin"), CurrentLocale::get()))
        Localization::load(bundle.resourcePath(), QStringLiteral("Tamsin"), QLocale(QLocale::English));
    installPlatformUiTranslation();

    QNWirelessWizController controller(app.arguments(), bundle);
    QObject::connect(&controller, &QNWirelessWizController::terminateRequested, &app, &QApplication::exit,
                     Qt::QueuedConnection);
    if (!controller.init())
        return QNWirelessWizController::ExitOther;
    controller.awakeFromNib();
    return app.exec();
}
