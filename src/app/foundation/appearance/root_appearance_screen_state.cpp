/*
 * Holds one font id per audience, edited locally and saved as a single map against the revision it
 * came from. holdersChanged() copies the shared document in and keeps following it until setFont()
 * or chooseInterForAll() marks the page dirty. handleSave() sends the map and handleReload()
 * replaces it with a refreshed document; both check after their wait that the page still exists
 * and the answer still applies. The licence list at the end is independent of this and reads its
 * entries once, when built.
 */
#include "foundation/appearance/root_appearance_screen_state.h"

#include "foundation/appearance/app_presentation_provider.h"
#include "theme/app_font_catalogue.h"
#include "theme/app_presentation.h"

#include <QPointer>
#include <QTimer>

namespace {

QString audienceLabel(const QString &key)
{
    if (key == u"admin")
        return QStringLiteral("Administration");
    if (key == u"root")
        return QStringLiteral("Root");
    // Any key other than the two above gets this label, including an unknown one.
    return QStringLiteral("Public");
}

} // namespace

RootAppearanceScreenState::RootAppearanceScreenState(QObject *parent)
    : AppearancePageBase(parent)
{
    holdersChanged();
}

RootAppearanceScreenState::~RootAppearanceScreenState() = default;

void RootAppearanceScreenState::holdersChanged()
{
    const QString scope = sessionScope();
    // activeScope_ starts empty, so the first call counts as a change whatever sessionScope()
    // returns, and the first read of the document is requested.
    if (scope != activeScope_) {
        activeScope_ = scope;
        // Makes the document be taken below even if its revision equals the one held for the
        // former session.
        haveFonts_ = false;
        dirty_ = false;
        saving_ = false;
        message_.reset();
        readRootDocumentSoon(scope);
    }
    const AppPresentation *shared = document();
    // A page with no fonts yet takes any document. After that only a clean, idle page follows:
    // holding revision 3, it moves to 4 when untouched, but keeps its edits and revision 3 when
    // dirty.
    if (shared && (!haveFonts_ || (!dirty_ && !saving_ && revision_ != shared->revision())))
        takeDocument(*shared);
}

// Fonts and revision must come from the same document, since handleSave() sends them as a pair.
// dirty_ is left to the callers.
void RootAppearanceScreenState::takeDocument(const AppPresentation &shared)
{
    fonts_ = shared.fonts();
    revision_ = shared.revision();
    haveFonts_ = true;
}

bool RootAppearanceScreenState::busy() const
{
    // The holder's own saving and loading count too, so edits also wait for work this page did not
    // start.
    return saving_ || (presentation() && (presentation()->isSaving() || presentation()->isRootLoading()));
}

bool RootAppearanceScreenState::rootLoading() const
{
    return presentation() && presentation()->isRootLoading();
}

QString RootAppearanceScreenState::rootError() const
{
    return presentation() ? presentation()->rootErrorText() : QString();
}

bool RootAppearanceScreenState::documentMissing() const
{
    // While the document is loading nothing is known yet, so it is not reported as missing.
    // Afterwards, one that is present but not persisted counts as missing too.
    if (!presentation() || presentation()->isRootLoading())
        return false;
    return !presentation()->rootStyle() || !presentation()->rootStyle()->persisted();
}

QVariantMap RootAppearanceScreenState::fontsValue() const
{
    QVariantMap map;
    for (auto it = fonts_.cbegin(); it != fonts_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

bool RootAppearanceScreenState::canSave() const
{
    // A document that is not persisted blocks saving even when the fonts were edited.
    return dirty_ && !busy() && presentation() && presentation()->rootStyle() && presentation()->rootStyle()->persisted();
}

QVariantList RootAppearanceScreenState::faces() const
{
    QVariantList list;
    for (const AppFontFace &face : AppFontCatalogue::faces()) {
        list.append(QVariantMap{{QStringLiteral("id"), face.id},
                                {QStringLiteral("label"), face.label}});
    }
    return list;
}

QVariantList RootAppearanceScreenState::audiences() const
{
    QVariantList list;
    for (const QString &key : AppPresentation::audienceKeys())
        list.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), audienceLabel(key)}});
    return list;
}

// Searches in the same order as faces() lists them, so the result can be used as an index into
// that list. An unknown id gives -1.
int RootAppearanceScreenState::faceIndex(const QString &fontId) const
{
    const QList<AppFontFace> &all = AppFontCatalogue::faces();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).id == fontId)
            return int(i);
    }
    return -1;
}

void RootAppearanceScreenState::setFont(const QString &audienceKey, const QString &fontId)
{
    // Both ids are checked before the insert, because the map would accept an unknown audience as
    // a new key and the save would send it along.
    if (busy() || !AppPresentation::audienceKeys().contains(audienceKey) || !AppFontCatalogue::isSupported(fontId))
        return;
    fonts_.insert(audienceKey, fontId);
    // Set even when the chosen font is the one already held; there is no comparison with the
    // document.
    dirty_ = true;
    message_.reset();
    Q_EMIT changed();
}

void RootAppearanceScreenState::chooseInterForAll()
{
    if (busy())
        return;
    // All audiences are written before the single changed(), so a listener never sees a
    // half-changed map.
    for (const QString &key : AppPresentation::audienceKeys())
        fonts_.insert(key, QStringLiteral("inter"));
    dirty_ = true;
    message_.reset();
    Q_EMIT changed();
}

QString RootAppearanceScreenState::previewTitle(const QString &audienceKey, bool dark) const
{
    return audienceLabel(audienceKey) + (dark ? QStringLiteral(" · sombre") : QStringLiteral(" · clair"));
}

void RootAppearanceScreenState::save()
{
    handleSave();
}

QCoro::Task<> RootAppearanceScreenState::handleSave()
{
    if (saving_ || !activeRoot() || !presentation() || !activeScope_)
        co_return;
    // Values are copied before the wait and captured by value in the call below, so the save does
    // not depend on this object staying alive.
    const QString scope = *activeScope_;
    const QMap<QString, QString> fonts = fonts_;
    const int expected = revision_;
    QPointer<RootAppearanceScreenState> self(this);
    // While this is set busy() makes setFont() and chooseInterForAll() return, so the map on
    // screen stays the one being sent.
    saving_ = true;
    message_.reset();
    Q_EMIT changed();
    const SaveCall call = [fonts, expected](AppPresentationProvider &holder,
                                            const AppPresentationProvider::CurrentCheck &check) {
        return holder.saveFonts(fonts, expected, check);
    };
    const std::optional<PresentationSaveResult> result = co_await saveRootFor(scope, call);
    // A change of root session already reset the page.
    if (!self || !result)
        co_return;
    // On failure dirty_, the fonts and the old revision_ all stay, so the choices are not lost.
    saving_ = false;
    failed_ = !result->ok();
    message_ = result->message();
    // presentation() is asked again because it may have changed during the wait. Taking the
    // document also renews revision_, which the next save sends as the expected one; with the old
    // value kept it would name an outdated revision.
    if (result->ok() && presentation() && presentation()->rootStyle()) {
        takeDocument(*presentation()->rootStyle());
        dirty_ = false;
    }
    Q_EMIT changed();
}

void RootAppearanceScreenState::reload()
{
    handleReload();
}

QCoro::Task<> RootAppearanceScreenState::handleReload()
{
    if (!activeScope_ || !presentation())
        co_return;
    const QString scope = *activeScope_;
    QPointer<RootAppearanceScreenState> self(this);
    // When the refresh gives false, the edits, dirty_ and the message stay as they were.
    const bool fresh = co_await refreshRootFor(scope);
    if (!self || !fresh)
        co_return;
    // Unsaved font choices give way to the shared document.
    takeDocument(*presentation()->rootStyle());
    dirty_ = false;
    message_.reset();
    Q_EMIT changed();
}

FontLicenceList::FontLicenceList(QObject *parent)
    : QObject(parent)
{
    QString error;
    const QList<AppFontLicense> licences = AppFontCatalogue::licenses(&error);
    // Entries that could be read are kept even when an error was reported, so the list and the
    // error text can both be filled. An empty list counts as an error by itself.
    for (const AppFontLicense &licence : licences)
        entries_.append(QVariantMap{{QStringLiteral("package"), licence.package}, {QStringLiteral("text"), licence.text}});
    if (!error.isEmpty() || licences.isEmpty())
        errorText_ = QStringLiteral("Les licences des polices n’ont pas pu être lues.");
}
