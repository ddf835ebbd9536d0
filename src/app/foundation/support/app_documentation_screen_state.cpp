/*
 * Holds what the document page shows and recomputes the visible sections from the parsed document,
 * the query and the tiles the user has moved. reload() reads and parses the asset through the
 * injected reader, and setQuery() and setExpanded() change what sections() returns. A single
 * changed() signal covers all the properties, so each setter returns early when nothing differs.
 */
#include "foundation/support/app_documentation_screen_state.h"

#include "foundation/shell/app_build_info.h"
#include "foundation/shell/wallet_app.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTimer>

namespace {

// The folder is looked up once and copied into the reader, so later reads do not depend on the
// application object. Failures are thrown, and reload() turns them into its failed state.
AppDocumentationScreenState::AssetReader assetsReader()
{
    const QString assets = WalletApp::current() ? WalletApp::current()->assetsFolder() : QString();
    return [assets](const QString &path) {
        QFile file(QDir(assets).filePath(path));
        // An empty folder is refused explicitly, since QDir would resolve the path against the
        // current directory instead.
        if (assets.isEmpty() || !file.open(QIODevice::ReadOnly))
            throw std::runtime_error("unreadable asset");
        const QByteArray bytes = file.readAll();
        // readAll() returns what it got even when reading broke off, so the error is checked
        // before the text is used.
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error("unreadable asset");
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            throw std::runtime_error("asset is not UTF-8");
        return text;
    };
}

} // namespace

AppDocumentationScreenState::AppDocumentationScreenState(QObject *parent)
    : AppDocumentationScreenState(assetsReader(), parent)
{
}

AppDocumentationScreenState::AppDocumentationScreenState(AssetReader reader, QObject *parent)
    : QObject(parent), reader_(std::move(reader))
{
    // After the route's values are in.
    QTimer::singleShot(0, this, &AppDocumentationScreenState::reload);
}

AppDocumentationScreenState::~AppDocumentationScreenState() = default;

// Reads nothing itself. reload() asks assetPath() for the file, so the value has to be set before
// that runs.
void AppDocumentationScreenState::setReleaseNotes(bool releaseNotes)
{
    if (releaseNotes_ == releaseNotes)
        return;
    releaseNotes_ = releaseNotes;
    Q_EMIT changed();
}

QString AppDocumentationScreenState::assetPath() const
{
    return releaseNotes_ ? QStringLiteral("docs/nouveautes.md") : QStringLiteral("docs/manuel-formation.md");
}

QString AppDocumentationScreenState::pageTitle() const
{
    return releaseNotes_ ? QStringLiteral("Nouveautés par version") : QStringLiteral("Aide");
}

QString AppDocumentationScreenState::searchLabel() const
{
    return releaseNotes_ ? QStringLiteral("Rechercher une version ou une amélioration")
                         : QStringLiteral("Rechercher dans le guide");
}

QString AppDocumentationScreenState::otherLinkText() const
{
    return releaseNotes_ ? QStringLiteral("Lire le guide utilisateur") : QStringLiteral("Voir les nouveautés par version");
}

QString AppDocumentationScreenState::otherRoute() const
{
    return releaseNotes_ ? QStringLiteral("/help-manual") : QStringLiteral("/release-notes");
}

// Synchronous, with one signal at the start and one at the end. A document that cannot be read
// leaves document_ empty, which failed() reports once loading_ is false.
void AppDocumentationScreenState::reload()
{
    loading_ = true;
    document_.reset();
    Q_EMIT changed();
    try {
        document_ = AppDocumentation::parse(reader_(assetPath()));
    } catch (...) {
        document_.reset();
    }
    // The build line is kept after its first successful read. A failure here does not fail the
    // document: buildLine() shows its fallback, and the next reload tries again.
    if (!build_) {
        try {
            const AppBuildInfo info = AppBuildInfo::fromVersionText(reader_(QLatin1String(AppBuildInfo::versionFileName)));
            build_ = QStringLiteral("Version installée : ") + info.version() + QStringLiteral(" · build ") + info.build();
        } catch (...) {
            build_.reset();
        }
    }
    loading_ = false;
    Q_EMIT changed();
}

QString AppDocumentationScreenState::buildLine() const
{
    return build_.value_or(QStringLiteral("Document disponible hors connexion"));
}

void AppDocumentationScreenState::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    // Starting or ending a search puts every tile back as it starts.
    if (searching() != !query.trimmed().isEmpty())
        expanded_.clear();
    query_ = query;
    Q_EMIT changed();
}

QList<DocumentationSection> AppDocumentationScreenState::matching() const
{
    QList<DocumentationSection> out;
    if (!document_)
        return out;
    const QString q = query_.trimmed();
    for (const DocumentationSection &section : document_->sections)
        if (q.isEmpty() || section.matches(q))
            out.append(section);
    return out;
}

QString AppDocumentationScreenState::countText() const
{
    const qsizetype n = matching().size();
    return QString::number(n) + (n == 1 ? QStringLiteral(" rubrique") : QStringLiteral(" rubriques"));
}

QVariantList AppDocumentationScreenState::sections() const
{
    QVariantList out;
    const bool search = searching();
    const QList<DocumentationSection> shown = matching();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The search flag is part of the key, so a tile's state in the full list and in search
        // results are separate entries.
        const QString key = shown.at(i).title + (search ? QStringLiteral(":true") : QStringLiteral(":false"));
        // Without a recorded choice, all search results start open, and in the full list only the
        // document's first section does.
        const bool initial = search || (document_ && !document_->sections.isEmpty()
                                        && document_->sections.first().title == shown.at(i).title && i == 0);
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("title"), shown.at(i).title},
                               {QStringLiteral("body"), shown.at(i).body},
                               {QStringLiteral("expanded"), expanded_.value(key, initial)}});
    }
    return out;
}

void AppDocumentationScreenState::setExpanded(const QString &key, bool expanded)
{
    // contains() matters because value() gives false for an unknown key. Without it, closing a
    // tile that starts open would be taken for no change.
    if (expanded_.contains(key) && expanded_.value(key) == expanded)
        return;
    expanded_.insert(key, expanded);
    Q_EMIT changed();
}
