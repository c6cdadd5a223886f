/*
 * Starts the assistant: settings and texts are loaded before the delegate is created, then the
 * event loop runs.
 */
#include "Bundle.h"
#include "CurrentLocale.h"
#include "Localization.h"
#include "Log.h"
#include "OndaraOSXAppDelegate.h"
#include "Settings.h"
#include "UiTranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qnLogSetIdent("Ondara");
    const Bundle bundle = Bundle::main();
    Settings::instance().load(bundle.resource(QStringLiteral("URLSetting"), QStringLiteral("plist")));
    // English is the base language when the user's language has no texts of its own.
    if (!Localization::load(bundle.resourcePath(), QStringLiteral("Ondara"), CurrentLocale::get()))
        Localization::load(bundle.resourcePath(), QStringLiteral("Ondara"), QLocale(QLocale::English));
    installPlatformUiTranslation();

    OndaraOSXAppDelegate delegate;
    // QApplication::exit has no effect before exec has started the loop. The queued connection
    // holds back a request made during the launch calls below until the loop can act on it.
    QObject::connect(&delegate, &OndaraOSXAppDelegate::terminateRequested, &app, &QApplication::exit,
                     Qt::QueuedConnection);
    if (delegate.applicationWillFinishLaunching())
        delegate.applicationDidFinishLaunching();
    return app.exec();
}
