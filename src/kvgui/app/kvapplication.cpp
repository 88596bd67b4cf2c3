// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvapplication.h"

#include "kvcore/app/projectversion.h"
#include "kvcore/io/filefailure.h"
#include "kvcore/io/filesizelimit.h"
#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's own texts (the file dialog, standard buttons) in Hungarian like the
// rest of the interface, whatever language the system speaks. Without the
// translation files they stay as Qt has them.
void LoadQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qt_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QtMessageHandler QtHandler = nullptr;

void PassOnlyCritical(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QtHandler(type, context, message);
}

} // namespace

TKVApplication::TKVApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    InitApplication();
}

bool TKVApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowApplicationError(FailureText(error));
        return false;
    }
}

void InitApplication()
{
    // The pictures live in this static library: its resources need a nudge.
    Q_INIT_RESOURCE(icons);
    QLocale::setDefault(QLocale::c());
    IgnoreFileSizeLimitSignal();
    LoadQtTranslations();
    QApplication::setApplicationName(QStringLiteral("karvelin"));
    QApplication::setApplicationVersion(QStringLiteral(KV_VERSION));
    // The installed desktop entry, karvelin.desktop: Wayland shells take the
    // window's icon and name from it.
    QApplication::setDesktopFileName(QStringLiteral("karvelin"));
    QApplication::setWindowIcon(KVIcons::Application());
}

void HideQtWarningsUnlessAsked()
{
    if (!qEnvironmentVariableIsSet("KARVELIN_DEBUG"))
        QtHandler = qInstallMessageHandler(PassOnlyCritical);
}
