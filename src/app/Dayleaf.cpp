#include "Arguments.h"
#include "CommandWords.h"
#include "DayleafAppId.h"
#include "DayleafVersion.h"
#include "DiaryFolder.h"
#include "Main.h"
#include "Preload.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "Tray.h"
#include "WindowFeeds.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Long enough for the first map and paint to be done before the bus is spoken to or the
// feed reader's libraries are mapped.
constexpr int kAfterStartMs = 1000;

// Qt's own options that take a value; QApplication removes them from the arguments.
bool IsQtOptionWithValue(const char* arg)
{
    static const char* const kOptions[] = {"-platform",      "-platformpluginpath",
                                           "-platformtheme", "-plugin",
                                           "-display",       "-style",
                                           "-stylesheet",    "-qwindowgeometry",
                                           "-qwindowtitle",  "-qwindowicon",
                                           "-session",       "-name",
                                           "-title"};
    for (const char* option : kOptions) {
        if (std::strcmp(arg, option) == 0)
            return true;
    }
    return false;
}

bool IsQtFlag(const char* arg)
{
    static const char* const kFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};
    for (const char* flag : kFlags) {
        if (std::strcmp(arg, flag) == 0)
            return true;
    }
    return false;
}

QByteArray TryHelp()
{
    return TranslatedText("Launcher", "Try 'dayleaf --help' for the arguments dayleaf takes.")
        .toUtf8();
}

} // namespace

// The window, loaded and entered by dayleaf (src/cli) when it is given no command word.
extern "C" __attribute__((visibility("default"))) int DayleafRunWindow(int argc, char* argv[])
{
    bool minimized = false;
    TDiaryFolderRequest folder;
    // Before QApplication: --help, --version and a second start end without a display.
    for (TArgumentReader args(argc, argv); !args.AtEnd(); args.Next()) {
        const char* arg = args.Current();
        if (args.IsHelp()) {
            std::fputs(TranslatedText("Help", kDayleafUsage).toUtf8().constData(), stdout);
            return 0;
        }
        if (args.IsVersion()) {
            std::puts("Dayleaf " DAYLEAF_VERSION);
            return 0;
        }
        if (args.Is("--minimized")) {
            minimized = true;
        } else if (args.Is("--diary-folder")) {
            folder = {};
            folder.UserFolder = true;
        } else if (args.IsWithValue("--dir")) {
            // The last of --dir and --diary-folder counts.
            const char* dir = args.TakeValue("--dir");
            if (!dir || *dir == '\0') {
                std::fprintf(
                    stderr, "dayleaf: %s\n%s\n",
                    TranslatedText("Launcher", "--dir needs a folder").toUtf8().constData(),
                    TryHelp().constData());
                return 2;
            }
            folder = {};
            folder.Dir = dir;
        } else if (IsQtOptionWithValue(arg) && args.HasNext()) {
            args.Next();
        } else if (!IsQtFlag(arg)) {
            std::fprintf(stderr, "dayleaf: %s\n%s\n",
                         TranslatedText("Launcher", "unknown argument '%1'")
                             .arg(QString::fromLocal8Bit(arg))
                             .toUtf8()
                             .constData(),
                         TryHelp().constData());
            return 2;
        }
    }

    // Before anything reads a file: the data file names are relative to this folder.
    if (const std::string error = EnterDiaryFolder(folder); !error.empty()) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }

    // Before anything else: a second start on this folder only hands over to the first.
    TSingleInstance instance(QDir::currentPath());
    switch (instance.Claim(!minimized)) {
    case TSingleInstance::TClaim::HandedOver:
        return 0;
    case TSingleInstance::TClaim::NoAnswer:
        std::fprintf(
            stderr, "dayleaf: %s\n",
            TranslatedText("Launcher", "Dayleaf already runs in this folder but does not answer")
                .toUtf8()
                .constData());
        return 1;
    case TSingleInstance::TClaim::First:
    case TSingleInstance::TClaim::Unguarded:
        break;
    }

    // The files are read while Qt starts; the window waits for them before its first map.
    TPreload preload(true);
    QApplication app(argc, argv);
    InstallTranslations(app);
    instance.Listen();
    // The title of the error boxes. No display name: Qt would append it to the window title.
    QApplication::setApplicationName(QStringLiteral("Dayleaf"));
    QApplication::setApplicationVersion(QStringLiteral(DAYLEAF_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(DAYLEAF_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    // Loading the picture starts Qt's image reader; the window gets its icon one loop turn
    // after its first map, before the tray icon (queued later) takes it up.
    QMetaObject::invokeMethod(
        &app,
        [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/dayleaf/dayleaf-32.png"))); },
        Qt::QueuedConnection);

    // One font for everything, so that start-up loads no second one.
    QApplication::setFont(TMainForm::WindowFont());

    // Before the window, so a signal during start-up waits for the loop instead of killing.
    TSessionEnd sessionEnd;
    TMainForm form(nullptr, &preload);
    QObject::connect(&sessionEnd, &TSessionEnd::Requested, &form, &TMainForm::EndSession);
    sessionEnd.Start();
    QObject::connect(&instance, &TSingleInstance::ShowRequested, form.Tray1,
                     &TTray::RestoreApplication);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.SaveForSessionEnd(); });
#endif

    if (!minimized)
        form.show();
    else if (!QSystemTrayIcon::isSystemTrayAvailable())
        form.showMinimized(); // no notification area: a window that can still be found
    // This very program refreshes the subscribed calendars, never one found through PATH.
    form.Feeds()->SetRefreshProgram(QCoreApplication::applicationFilePath());
    // Once the window is up (or in the tray): neither the notification server nor the
    // subscribed calendars are asked on the way to the first map.
    QTimer::singleShot(kAfterStartMs, &form, &TMainForm::StartAfterShown);

    return QApplication::exec();
}
