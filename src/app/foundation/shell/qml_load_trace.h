#pragma once

// What the QML engine has loaded so far, so that start-up can be kept to
// the shell's own modules and a module that slips into it is named:
// - the QML and JavaScript files its type loader fetched (every address
//   passes through a URL interceptor, which hands it on unchanged);
// - the QML modules imported and the types resolved, read from the
//   engine's own import trace (the "qt.qml.import" debug category, switched
//   on only while a trace is installed; its lines are kept from the log).
//
// Nothing of it runs in a normal start: the program installs a trace only
// when the environment variable ZORVANE_QML_LOAD_TRACE names a file, and
// then appends a report to that file once the first frame is out, and again
// after the frame that follows each change of location:
//
//   load <label> files <n> types <n> modules <n>
//   file <url>
//   module <uri>
//   type <name or url>
//
// with <label> "first-frame" or the new location ("/dashboard"). Tests
// install one on their engine themselves (install()).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class AppRouter;
class QQmlEngine;
class QQuickWindow;

class QmlLoadTrace
{
public:
    static constexpr const char environmentVariable[] = "ZORVANE_QML_LOAD_TRACE";

    struct Snapshot {
        QStringList files;   // qrc:/... or file:/... addresses, sorted
        QStringList modules; // "QtQuick.Controls.Material", "Zorvane.Shell", sorted
        QStringList types;   // C++ type names and composite type addresses, sorted
    };

    // Starts tracing `engine` (one trace per process: a later call on
    // another engine starts over for that engine). Call before the first
    // QML file is loaded.
    static void install(QQmlEngine *engine);
    // Stops the trace and gives the log back its usual filter.
    static void uninstall();
    static bool installed();
    static Snapshot snapshot();
    // Forgets what was seen so far (a new engine of the same process).
    static void clear();

    // The QML modules of this application ("Zorvane.X") a snapshot names,
    // as their folder names ("Shell", "Signin"), sorted.
    static QStringList applicationModules(const Snapshot &snapshot);
    // The application's QML files outside `allowedFolders` (the module
    // folders under qrc:/qt/qml/Zorvane/).
    static QStringList filesOutside(const Snapshot &snapshot, const QStringList &allowedFolders);

    // The report of one snapshot, as written to the file.
    static QByteArray report(const QString &label, const Snapshot &snapshot);
    // The reports of a file's text, by label (the last one of a label).
    static QHash<QString, Snapshot> readReports(const QByteArray &text);

    // The program's start: installs a trace on `engine` when the environment
    // names a file. Returns whether it did.
    static bool startFromEnvironment(QQmlEngine *engine);
    // Once the app is up: writes the reports of the first frame and of each
    // later location (when a trace was started from the environment).
    static void reportFrames(QQuickWindow *window, AppRouter *router);
};
