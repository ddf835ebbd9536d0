/*
 * Holds a fixed table of font faces and registers their files with Qt the first time each is
 * wanted. One shared state remembers the assets folder, the faces already tried and the licence
 * texts already read. A configure call has to come first: until then lookups still return table
 * entries, but no font is registered and the licence list is empty. After that, a lookup finds the
 * entry, tries its registration once, and ties the app's own family name to the families the files
 * declare, with the emoji face last. Licences are read from the same folder when asked for.
 */
#include "theme/app_font_catalogue.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace {

// Builds the family name by capitalising the first letter of each underscore-separated word:
// "open_sans" gives "ZorvaneOpenSans" and "source_sans_3" gives "ZorvaneSourceSans3". The rest of
// a word is kept, so "ibm_plex_sans" gives "ZorvaneIbmPlexSans".
QString familyFor(const QString &id)
{
    QString family = QStringLiteral("Zorvane");
    const QStringList words = id.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (const QString &word : words)
        family += word.left(1).toUpper() + word.mid(1);
    return family;
}

// Derives the family and both paths from the id, so the id must equal the folder name on disk. For
// "lato" the asset is "assets/fonts/lato/Lato-Regular.ttf" and the licence
// "assets/fonts/lato/OFL.txt".
AppFontFace makeFace(const char *id, const char *label, const char *file)
{
    const QString faceId = QString::fromLatin1(id);
    const QString folder = QStringLiteral("assets/fonts/") + faceId + QLatin1Char('/');
    return AppFontFace{faceId, QString::fromUtf8(label), familyFor(faceId),
                       folder + QString::fromLatin1(file), folder + QStringLiteral("OFL.txt")};
}

QList<AppFontFace> buildFaces()
{
    // Order matters here: the first entry is the fallback for unknown ids, and the licence list
    // follows the same order. Ids are also what presentation documents store, so renaming one
    // makes documents that use it fail their font check.
    return {
        makeFace("inter", "Inter", "Inter[opsz,wght].ttf"),
        makeFace("roboto", "Roboto", "Roboto[wdth,wght].ttf"),
        makeFace("open_sans", "Open Sans", "OpenSans[wdth,wght].ttf"),
        makeFace("lato", "Lato", "Lato-Regular.ttf"),
        makeFace("montserrat", "Montserrat", "Montserrat[wght].ttf"),
        makeFace("poppins", "Poppins", "Poppins-Regular.ttf"),
        makeFace("nunito", "Nunito", "Nunito[wght].ttf"),
        makeFace("nunito_sans", "Nunito Sans", "NunitoSans[YTLC,opsz,wdth,wght].ttf"),
        makeFace("raleway", "Raleway", "Raleway[wght].ttf"),
        makeFace("rubik", "Rubik", "Rubik[wght].ttf"),
        makeFace("work_sans", "Work Sans", "WorkSans[wght].ttf"),
        makeFace("source_sans_3", "Source Sans 3", "SourceSans3[wght].ttf"),
        makeFace("lora", "Lora", "Lora[wght].ttf"),
        makeFace("playfair_display", "Playfair Display", "PlayfairDisplay[wght].ttf"),
        makeFace("libre_baskerville", "Libre Baskerville", "LibreBaskerville[wght].ttf"),
        makeFace("pt_sans", "PT Sans", "PT_Sans-Web-Regular.ttf"),
        makeFace("pt_serif", "PT Serif", "PT_Serif-Web-Regular.ttf"),
        makeFace("public_sans", "Public Sans", "PublicSans[wght].ttf"),
        makeFace("fira_sans", "Fira Sans", "FiraSans-Regular.ttf"),
        makeFace("barlow", "Barlow", "Barlow-Regular.ttf"),
        makeFace("barlow_condensed", "Barlow Condensed", "BarlowCondensed-Regular.ttf"),
        makeFace("oswald", "Oswald", "Oswald[wght].ttf"),
        makeFace("cabin", "Cabin", "Cabin[wdth,wght].ttf"),
        makeFace("karla", "Karla", "Karla[wght].ttf"),
        makeFace("manrope", "Manrope", "Manrope[wght].ttf"),
        makeFace("mulish", "Mulish", "Mulish[wght].ttf"),
        makeFace("quicksand", "Quicksand", "Quicksand[wght].ttf"),
        makeFace("comfortaa", "Comfortaa", "Comfortaa[wght].ttf"),
        makeFace("dm_sans", "DM Sans", "DMSans[opsz,wght].ttf"),
        makeFace("dm_serif_display", "DM Serif Display", "DMSerifDisplay-Regular.ttf"),
        makeFace("space_grotesk", "Space Grotesk", "SpaceGrotesk[wght].ttf"),
        makeFace("space_mono", "Space Mono", "SpaceMono-Regular.ttf"),
        makeFace("ibm_plex_sans", "IBM Plex Sans", "IBMPlexSans[wdth,wght].ttf"),
        makeFace("ibm_plex_serif", "IBM Plex Serif", "IBMPlexSerif-Regular.ttf"),
        makeFace("ibm_plex_mono", "IBM Plex Mono", "IBMPlexMono-Regular.ttf"),
        makeFace("inconsolata", "Inconsolata", "Inconsolata[wdth,wght].ttf"),
        makeFace("jetbrains_mono", "JetBrains Mono", "JetBrainsMono[wght].ttf"),
        makeFace("fira_code", "Fira Code", "FiraCode[wght].ttf"),
        makeFace("bitter", "Bitter", "Bitter[wght].ttf"),
        makeFace("alegreya", "Alegreya", "Alegreya[wght].ttf"),
        makeFace("asap", "Asap", "Asap[wdth,wght].ttf"),
        makeFace("assistant", "Assistant", "Assistant[wght].ttf"),
        makeFace("archivo", "Archivo", "Archivo[wdth,wght].ttf"),
        makeFace("heebo", "Heebo", "Heebo[wght].ttf"),
        makeFace("hind", "Hind", "Hind-Regular.ttf"),
        makeFace("jost", "Jost", "Jost[wght].ttf"),
        makeFace("libre_franklin", "Libre Franklin", "LibreFranklin[wght].ttf"),
        makeFace("sora", "Sora", "Sora[wght].ttf"),
        makeFace("outfit", "Outfit", "Outfit[wght].ttf"),
        makeFace("urbanist", "Urbanist", "Urbanist[wght].ttf"),
    };
}

// The colour emoji face every face falls back on, so that emoji are drawn
// whatever the machine has installed.
const QString emojiAsset = QStringLiteral("assets/fonts/noto_color_emoji/NotoColorEmoji.ttf");
const QString emojiLicenseAsset = QStringLiteral("assets/fonts/noto_color_emoji/OFL.txt");
const QString emojiLabel = QStringLiteral("Noto Color Emoji");

// What the catalogue remembers for the life of the process; nothing here is ever reset.
struct CatalogueState {
    // Set by either configure function. It also gates font registration, not just the licences.
    bool licensesRegistered = false;
    // Set on the first attempt, whether or not it succeeded.
    bool emojiTried = false;
    QStringList emojiFamilies; // as the emoji file declares them, once registered
    QString assetsFolder;
    QSet<QString> tried; // face ids registered (or found missing) so far
    QHash<QString, QString> licenseTexts; // face id -> text, once read
};

CatalogueState &state()
{
    // Built on first use, so it exists whichever catalogue function is called first.
    static CatalogueState s;
    return s;
}

// The asset paths of the catalogue start with "assets/": on disk they sit
// under the assets folder itself.
QString assetPath(const QString &assetsFolder, const QString &asset)
{
    // The prefix is cut so that the folder name is not doubled: with the folder "/app/assets",
    // "assets/fonts/lato/OFL.txt" becomes "/app/assets/fonts/lato/OFL.txt".
    static const QString prefix = QStringLiteral("assets/");
    const QString relative = asset.startsWith(prefix) ? asset.mid(prefix.size()) : asset;
    return QDir(assetsFolder).filePath(relative);
}

// Registers the emoji face once; its families, or none when it is missing.
const QStringList &emojiFamilies(const QString &assetsFolder)
{
    CatalogueState &s = state();
    if (s.emojiTried)
        return s.emojiFamilies;
    // Marked before the attempt, so a missing or refused file is logged once and not tried again
    // for each later face.
    s.emojiTried = true;
    const QString path = assetPath(assetsFolder, emojiAsset);
    const int fontId = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    if (fontId < 0) {
        qDebug().noquote() << "[AppFontCatalogue] Emoji face not registered:" << emojiAsset;
        return s.emojiFamilies;
    }
    s.emojiFamilies = QFontDatabase::applicationFontFamilies(fontId);
    return s.emojiFamilies;
}

// Registers every TrueType file of one face's folder (its weights) and makes
// the face's family name resolve to the family the files declare, then to
// the emoji face for what those lack.
bool registerFace(const AppFontFace &face, const QString &assetsFolder)
{
    const QString mainFile = assetPath(assetsFolder, face.asset);
    if (!QFile::exists(mainFile)) {
        qDebug().noquote() << "[AppFontCatalogue] Missing font asset:" << face.asset;
        return false;
    }
    // The main file goes first so that the family it declares heads the substitution list.
    QStringList files{mainFile};
    const QDir folder = QFileInfo(mainFile).absoluteDir();
    // Sorting by name keeps the order of the declared families the same from run to run.
    const QStringList others = folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString &name : others) {
        const QString path = folder.filePath(name);
        if (path != mainFile)
            files << path;
    }
    QStringList declared;
    for (const QString &path : std::as_const(files)) {
        const int fontId = QFontDatabase::addApplicationFont(path);
        if (fontId < 0) {
            qDebug().noquote() << "[AppFontCatalogue] Font file not registered:" << QFileInfo(path).fileName();
            // Without its main file the face is given up. Another file that fails costs only what
            // that file would have added, and the loop goes on.
            if (path == mainFile)
                return false;
            continue;
        }
        // Several weights often declare the same family, so each name is kept once, in the order
        // first met.
        for (const QString &family : QFontDatabase::applicationFontFamilies(fontId)) {
            if (!declared.contains(family))
                declared << family;
        }
    }
    if (declared.isEmpty())
        return false;
    // Added last because Qt tries substitutes in order: text uses the face itself, and the emoji
    // face serves what it lacks. The emoji file is registered here, when the first face gets this
    // far.
    for (const QString &emoji : emojiFamilies(assetsFolder)) {
        if (!declared.contains(emoji))
            declared << emoji;
    }
    // insertSubstitutions appends to an existing list, so the old entries are removed first to
    // keep this order exact.
    QFont::removeSubstitutions(face.family);
    QFont::insertSubstitutions(face.family, declared);
    return true;
}

} // namespace

const QList<AppFontFace> &AppFontCatalogue::faces()
{
    // Built once and never changed, which lets the lookups hand out references into it.
    static const QList<AppFontFace> all = buildFaces();
    return all;
}

namespace {

// Registers the face once, if the catalogue was configured.
bool ensureRegistered(const AppFontFace &face)
{
    // False means that nothing was registered by this call, which includes a face registered
    // earlier. Before configuration the id is not marked as tried, so a lookup made too early does
    // not stop a later one from registering the face.
    CatalogueState &s = state();
    if (!s.licensesRegistered || s.tried.contains(face.id))
        return false;
    // Marked before the attempt, so a face whose files are missing is not looked for on disk at
    // each lookup.
    s.tried.insert(face.id);
    return registerFace(face, s.assetsFolder);
}

const AppFontFace &findFace(const std::optional<QString> &id)
{
    // No id and an unknown id both end at the first entry.
    if (id) {
        for (const AppFontFace &f : AppFontCatalogue::faces()) {
            if (f.id == *id)
                return f;
        }
    }
    return AppFontCatalogue::faces().first();
}

} // namespace

const AppFontFace &AppFontCatalogue::face(const std::optional<QString> &id)
{
    const AppFontFace &found = findFace(id);
    // The result is ignored on purpose: a face that could not be registered is still returned,
    // with its id, label and family.
    ensureRegistered(found);
    return found;
}

bool AppFontCatalogue::isSupported(const QString &id)
{
    // Looks only at the table. It registers nothing and does not tell whether the files are on
    // disk.
    for (const AppFontFace &f : faces()) {
        if (f.id == id)
            return true;
    }
    return false;
}

int AppFontCatalogue::configureOfflineFonts(const QString &assetsFolder)
{
    CatalogueState &s = state();
    if (s.licensesRegistered)
        return 0;
    // The flag and the folder must be set before the loop, since ensureRegistered refuses to work
    // without the flag and reads the folder from the state.
    s.licensesRegistered = true;
    s.assetsFolder = assetsFolder;
    int registered = 0;
    for (const AppFontFace &f : faces()) {
        if (ensureRegistered(f))
            ++registered;
    }
    qDebug().noquote() << "[AppFontCatalogue] Registered" << registered << "of" << faces().size() << "font faces";
    return registered;
}

void AppFontCatalogue::configureOfflineFontsOnDemand(const QString &assetsFolder)
{
    CatalogueState &s = state();
    if (s.licensesRegistered)
        return;
    // The same flag as in configureOfflineFonts, so whichever of the two runs first decides the
    // folder.
    s.licensesRegistered = true;
    s.assetsFolder = assetsFolder;
}

bool AppFontCatalogue::licensesRegistered()
{
    return state().licensesRegistered;
}

QList<AppFontLicense> AppFontCatalogue::licenses(QString *error)
{
    CatalogueState &s = state();
    QList<AppFontLicense> result;
    // Cleared at the start, so an empty text after the call means that no face's licence failed to
    // read.
    if (error)
        error->clear();
    // An unconfigured catalogue gives an empty list without reporting an error.
    if (!s.licensesRegistered)
        return result;
    for (const AppFontFace &f : faces()) {
        auto cached = s.licenseTexts.constFind(f.id);
        if (cached == s.licenseTexts.constEnd()) {
            QFile file(assetPath(s.assetsFolder, f.licenseAsset));
            // The licences read so far are returned with the error. They stay cached, while the
            // failed one is not, so a later call tries that file again.
            if (!file.open(QIODevice::ReadOnly)) {
                if (error)
                    *error = QStringLiteral("Licence illisible : ") + f.licenseAsset;
                return result;
            }
            QString text = QString::fromUtf8(file.readAll());
            // Line ends are brought to a single newline before caching, so callers see the same
            // form whatever the file uses.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            cached = s.licenseTexts.insert(f.id, text);
        }
        result << AppFontLicense{f.label, *cached};
    }
    // The emoji face's licence, when it ships.
    auto emoji = s.licenseTexts.constFind(QStringLiteral("noto_color_emoji"));
    // Shares the cache with the faces under an id that none of them has. If the file cannot be
    // opened the entry is left out and no error is set, unlike a face's licence.
    if (emoji == s.licenseTexts.constEnd()) {
        QFile file(assetPath(s.assetsFolder, emojiLicenseAsset));
        if (file.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(file.readAll()).trimmed();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            emoji = s.licenseTexts.insert(QStringLiteral("noto_color_emoji"), text);
        }
    }
    if (emoji != s.licenseTexts.constEnd())
        result << AppFontLicense{emojiLabel, *emoji};
    return result;
}
