/*
 * Keeps root's draft beside the published appearance it started from and the revision of that
 * document; the draft is dirty when the two appearances differ. Notifications refresh all three
 * together unless there is work to protect, and a new session scope replaces them regardless.
 * Publishing and reloading are coroutines that copy what they need before waiting and check that
 * the page still exists afterwards. Both end by taking root's document again when they succeed.
 */
#include "foundation/appearance/root_appearance_editor_screen_state.h"

#include "foundation/appearance/app_presentation_provider.h"

#include <QPointer>

const QString RootAppearanceEditorScreenState::contrastText =
    QStringLiteral("Ajustez le contraste des couleurs avant de publier.");

RootAppearanceEditorScreenState::RootAppearanceEditorScreenState(QObject *parent)
    : AppearancePageBase(parent)
{
    // `activeScope_` is still empty here, so this first call always counts as a move and asks for
    // root's document.
    holdersChanged();
}

RootAppearanceEditorScreenState::~RootAppearanceEditorScreenState() = default;

void RootAppearanceEditorScreenState::holdersChanged()
{
    const QString scope = sessionScope();
    const std::optional<AppPresentation> *rootStyle = presentation() ? &presentation()->rootStyle() : nullptr;
    const std::optional<int> latest =
        rootStyle && rootStyle->has_value() ? std::optional<int>((*rootStyle)->revision()) : std::nullopt;
    const bool moved = scope != activeScope_;
    // A draft with changes is never overwritten by a notification.
    if (!moved && (dirty() || saving_ || revision_ == latest))
        return;
    activeScope_ = scope;
    revision_ = latest;
    takeFromDocument();
    if (!moved)
        return;
    message_.reset();
    // A save begun under the former scope returns no result and will not clear this flag itself.
    saving_ = false;
    readRootDocumentSoon(scope);
}

void RootAppearanceEditorScreenState::takeFromDocument()
{
    const AppPresentation *shared = document();
    // Assigning both from one value makes `dirty()` false.
    published_ = draft_ = shared ? shared->appearance() : AppAppearance::defaultAppearance();
}

bool RootAppearanceEditorScreenState::busy() const
{
    return saving_ || (presentation() && (presentation()->isSaving() || presentation()->isRootLoading()));
}

QString RootAppearanceEditorScreenState::audienceFontId() const
{
    const AppPresentation *shared = document();
    return shared ? shared->fontFor(AppAudience::PublicSpace) : QStringLiteral("inter");
}

// Both modes count: a problem in the light colours blocks publication even when the dark ones
// pass.
bool RootAppearanceEditorScreenState::contrastProblem() const
{
    return !draft_.contrastIssuesFor(ThemeBrightness::Dark).isEmpty()
        || !draft_.contrastIssuesFor(ThemeBrightness::Light).isEmpty();
}

bool RootAppearanceEditorScreenState::canPublish() const
{
    return !busy() && dirty() && presentation() && presentation()->rootStyle()
        && presentation()->rootStyle()->persisted() && !contrastProblem();
}

QString RootAppearanceEditorScreenState::message() const
{
    if (message_)
        return *message_;
    return presentation() ? presentation()->rootErrorText() : QString();
}

// Without a message of its own the page shows the holder's error text, hence true; `failed_` only
// describes `message_`.
bool RootAppearanceEditorScreenState::messageIsError() const
{
    return !message_ || failed_;
}

void RootAppearanceEditorScreenState::edit(const AppearanceValue &edited)
{
    editRecord(edited.record());
}

void RootAppearanceEditorScreenState::editRecord(const AppAppearance &edited)
{
    if (busy() || !allowed())
        return;
    draft_ = edited;
    message_.reset();
    Q_EMIT changed();
}

void RootAppearanceEditorScreenState::resetToDefault()
{
    if (!canResetToDefault())
        return;
    // `published_` is left alone, so the draft turns dirty and can be published if the published
    // appearance is not the default.
    draft_ = AppAppearance::defaultAppearance();
    message_.reset();
    Q_EMIT changed();
}

void RootAppearanceEditorScreenState::publish()
{
    handlePublish();
}

QCoro::Task<> RootAppearanceEditorScreenState::handlePublish()
{
    if (saving_ || !activeScope_ || !revision_ || !isCurrentScope(*activeScope_) || !presentation() || !canPublish())
        co_return;
    // Copies, because a notification may replace these members while the save is awaited.
    const QString scope = *activeScope_;
    const AppAppearance draft = draft_;
    const int expected = *revision_;
    QPointer<RootAppearanceEditorScreenState> self(this);
    saving_ = true;
    message_.reset();
    Q_EMIT changed();
    const SaveCall call = [draft, expected](AppPresentationProvider &holder,
                                            const AppPresentationProvider::CurrentCheck &check) {
        return holder.saveAppearance(draft, expected, check);
    };
    const std::optional<PresentationSaveResult> result = co_await saveRootFor(scope, call);
    // A change of root session already reset the page.
    if (!self || !result)
        co_return;
    // On failure the draft and its revision stay as they were, so the changes are still there to
    // publish again.
    saving_ = false;
    message_ = result->message();
    failed_ = !result->ok();
    // Needed because `holdersChanged` ignores notifications of the same scope while `saving_` is
    // true. Without it the page would stay dirty and the next publication would send the old
    // revision.
    if (result->ok() && presentation()->rootStyle())
        takeRootDocument();
    Q_EMIT changed();
}

void RootAppearanceEditorScreenState::reload()
{
    handleReload();
}

// Runs for the user's refresh and, through `readRootDocument`, for the automatic read after a
// scope change. If the read fails, the draft and message are kept.
QCoro::Task<> RootAppearanceEditorScreenState::handleReload()
{
    if (!activeScope_ || !isCurrentScope(*activeScope_) || !presentation())
        co_return;
    const QString scope = *activeScope_;
    QPointer<RootAppearanceEditorScreenState> self(this);
    const bool fresh = co_await refreshRootFor(scope);
    if (!self || !fresh)
        co_return;
    // The draft's unpublished changes give way to the shared document.
    takeRootDocument();
    message_.reset();
    Q_EMIT changed();
}

// Requires the holder to have root's document, since nothing is checked here: `handlePublish`
// tests for it and `handleReload` relies on the true result of `refreshRootFor`.
void RootAppearanceEditorScreenState::takeRootDocument()
{
    revision_ = presentation()->rootStyle()->revision();
    published_ = draft_ = presentation()->rootStyle()->appearance();
}
