/*
 * Installs Qt's French catalogues once and remembers the count, so later calls only return it. The
 * translators are children of the application object, which must therefore exist first.
 */
#include "foundation/shell/qt_translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int QtTranslations::installFrench()
{
    static int installed = -1;
    // -1 means not tried yet: a call before the application object exists returns 0 and leaves it
    // so, while a real attempt that finds nothing stores 0 and is not repeated.
    if (installed >= 0 || !QCoreApplication::instance())
        return installed < 0 ? 0 : installed;
    installed = 0;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale french(QLocale::French, QLocale::DemocraticRepublicOfCongo);
    for (const char *catalogue : {"qtbase", "qtdeclarative", "qtmultimedia"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(french, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator)) {
            ++installed;
        } else {
            delete translator;
        }
    }
    if (installed == 0)
        qWarning().noquote() << "[ZORVANE] Qt's French translations not found in" << folder
                             << "(package qt6-translations-l10n): Qt's own dialogs stay English";
    return installed;
}
