/*
 * Loads this layer's translator and hangs it on the application under a fixed object name, by
 * which the next call finds and replaces it.
 */
#include "UiTranslation.h"

#include "CurrentLocale.h"

#include <QCoreApplication>
#include <QTranslator>

bool installPlatformUiTranslation()
{
    static const QString name = QStringLiteral("qn_platform_ui_translator");
    QCoreApplication *app = QCoreApplication::instance();
    // Deleting a translator also uninstalls it; on the first call this deletes null, which does
    // nothing.
    delete app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly);
    auto *translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(CurrentLocale::get(), QStringLiteral("qn_platform_ui"), QStringLiteral("_"),
                          QStringLiteral(":/qn_platform_ui/translations"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
