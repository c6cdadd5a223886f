#include "Bundle.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "Log.h"
#include "UiTranslation.h"
#include "ZAVIMainController.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Qt's X11 platform takes "-title" and the argument after it out of the arguments it hands
    // on: the tool reads its own arguments as they were given.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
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

    ZAVIMainController controller(arguments);
    if (const std::optional<int> status = controller.init())
        return *status;
    QObject::connect(&controller, &ZAVIMainController::terminateRequested, &app, &QApplication::exit,
                     Qt::QueuedConnection);
    controller.applicationDidFinishLaunching();
    return app.exec();
}
