#include "Bundle.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "Log.h"
#include "UiTranslation.h"
#include "ZAVIMainController.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qnLogSetIdent("Zavi");
    // The window reports its own closing (result code 0), so the application does not quit by
    // itself in between.
    app.setQuitOnLastWindowClosed(false);
    const Bundle bundle = Bundle::main();
    // English is the base language when the user's language has no texts of its own.
    if (!Localization::load(bundle.resourcePath(), QStringLiteral("Zavi"), CurrentLocale::get()))
        Localization::load(bundle.resourcePath(), QStringLiteral("Zavi"), QLocale(QLocale::English));
    installPlatformUiTranslation();

    ZAVIMainController controller(app.arguments());
    if (const std::optional<int> status = controller.init())
        return *status;
    QObject::connect(&controller, &ZAVIMainController::terminateRequested, &app, &QApplication::exit,
                     Qt::QueuedConnection);
    controller.applicationDidFinishLaunching();
    return app.exec();
}
