#pragma once

// The font faces that ship with the application, registered from their
// assets under their own family names ("Zorvane" + the face's name). No font
// is ever fetched at run time.

#include <QList>
#include <QString>

#include <optional>

struct AppFontFace {
    QString id;           // lower snake case, the key stored in appearance records
    QString label;        // the name shown to people
    QString family;       // the family name the face is registered under
    QString asset;        // assets/fonts/<id>/<file>
    QString licenseAsset; // assets/fonts/<id>/OFL.txt

    bool operator==(const AppFontFace &) const = default;
};

// One licence entry of the licence list: the package (the face's label) and
// the text of its licence.
struct AppFontLicense {
    QString package;
    QString text;
};

class AppFontCatalogue
{
public:
    AppFontCatalogue() = delete;

    // The 50 faces in catalogue order; the first, "inter", is the fallback.
    static const QList<AppFontFace> &faces();
    // The face of that id (exact, case-sensitive), else the "inter" face
    // (also for no id).
    static const AppFontFace &face(const std::optional<QString> &id);
    static bool isSupported(const QString &id);

    // Registers every face found under `assetsFolder` (the folder holding
    // fonts/<id>/) under its family name, and the licences once. Later
    // calls do nothing. Returns the number of faces registered by this call.
    static int configureOfflineFonts(const QString &assetsFolder);
    // The program's form: remembers the folder (and the licences) without
    // registering any face. From then on face() registers the face it
    // returns before returning it, so that whatever shows text in a face
    // (the theme, a list that shows each face in itself) has it, and a face
    // nothing shows is never registered. Later calls of either configure
    // function do nothing.
    static void configureOfflineFontsOnDemand(const QString &assetsFolder);
    static bool licensesRegistered();

    // The licences in catalogue order, read from the assets (cached after
    // the first read). Stops at the first licence that cannot be read and
    // reports it in `error`.
    static QList<AppFontLicense> licenses(QString *error = nullptr);
};
