/*
 * Keeps the root's draft of the application appearance beside the published one, with the revision
 * the draft started from. Notifications from the holders pass through holdersChanged(), which
 * adopts a newer document only when no local work would be lost. Publishing sends the draft with
 * that revision, and reloading reads the root document again. Both capture the session scope
 * before they suspend and drop the answer if the page, the holder or the scope is gone afterwards.
 */
#include "appearance/root_appearance_editor_screen_state.h"

#include "appearance/app_presentation_provider.h"

#include <QPointer>
#include <QTimer>

const QString RootAppearanceEditorScreenState::contrastText =
    QStringLiteral("Ajustez le contraste des couleurs avant de publier.");

RootAppearanceEditorScreenState::RootAppearanceEditorScreenState(QObject *parent)
    : AppearancePageBase(parent)
{
    // The first call finds no earlier scope, so it counts as a move: it fills the draft and
    // schedules the first read.
    holdersChanged();
}

RootAppearanceEditorScreenState::~RootAppearanceEditorScreenState() = default;

bool RootAppearanceEditorScreenState::current(const QString &scope) const
{
    return activeRoot() && sessionScope() == scope;
}

void RootAppearanceEditorScreenState::holdersChanged()
{
    const QString scope = sessionScope();
    // A pointer to the optional keeps two cases apart, no holder and a holder without a root
    // document. Both give no revision.
    const std::optional<AppPresentation> *rootStyle = presentation() ? &presentation()->rootStyle() : nullptr;
    const std::optional<int> latest =
        rootStyle && rootStyle->has_value() ? std::optional<int>((*rootStyle)->revision()) : std::nullopt;
    // The scope includes the lock flag and the session epoch, so locking counts as a move even for
    // the same user.
    const bool moved = scope != activeScope_;
    // A draft with changes is never overwritten by a notification.
    if (!moved && (dirty() || saving_ || revision_ == latest))
        return;
    // Reached within one session only with a clean draft and a different revision. With revision 4
    // and an edited draft, the arrival of 5 changes nothing here, and a later publish still sends
    // 4 as the expected revision. A moved scope replaces even an edited draft.
    activeScope_ = scope;
    revision_ = latest;
    takeFromDocument();
    if (!moved)
        return;
    message_.reset();
    // A save begun under the old scope returns without clearing this flag, so it has to be cleared
    // here or the page would stay busy.
    saving_ = false;
    QPointer<RootAppearanceEditorScreenState> self(this);
    // Deferred to the event loop so that the read does not start inside a constructor or a
    // notification. The scope is tested again because it may have moved meanwhile.
    QTimer::singleShot(0, this, [self, scope] {
        if (!self || !self->current(scope) || !self->presentation())
            return;
        if (!self->presentation()->rootStyle() && !self->presentation()->isRootLoading())
            self->reload();
    });
}

void RootAppearanceEditorScreenState::takeFromDocument()
{
    if (!presentation()) {
        published_ = draft_ = AppAppearance::defaultAppearance();
        return;
    }
    // Until the root document is read, the general presentation fills the draft. It can be looked
    // at but not published, as canPublish() requires the root document.
    const AppPresentation &document =
        presentation()->rootStyle() ? *presentation()->rootStyle() : presentation()->presentation();
    published_ = draft_ = document.appearance();
}

bool RootAppearanceEditorScreenState::busy() const
{
    return saving_ || (presentation() && (presentation()->isSaving() || presentation()->isRootLoading()));
}

QString RootAppearanceEditorScreenState::audienceFontId() const
{
    if (!presentation())
        return QStringLiteral("inter");
    const AppPresentation &document =
        presentation()->rootStyle() ? *presentation()->rootStyle() : presentation()->presentation();
    return document.fontFor(AppAudience::PublicSpace);
}

bool RootAppearanceEditorScreenState::contrastProblem() const
{
    // Both brightnesses are tested: a draft that reads well in dark but not in light is still a
    // problem.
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
    // The page's own message hides the provider's error text until it is reset.
    if (message_)
        return *message_;
    return presentation() ? presentation()->rootErrorText() : QString();
}

bool RootAppearanceEditorScreenState::messageIsError() const
{
    // Without a message of its own the page shows the provider's error, so failed_ counts only
    // when message_ is set.
    return !message_ || failed_;
}

void RootAppearanceEditorScreenState::edit(const AppearanceValue &edited)
{
    editRecord(edited.record());
}

void RootAppearanceEditorScreenState::editRecord(const AppAppearance &edited)
{
    // Refusing edits while busy keeps the draft equal to the one being sent, which a successful
    // save then replaces.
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
    // Changes the local draft only; it still has to be published.
    draft_ = AppAppearance::defaultAppearance();
    message_.reset();
    Q_EMIT changed();
}

void RootAppearanceEditorScreenState::publish()
{
    // The task can be dropped because a QCoro task starts at once and runs on without its handle.
    // The result arrives through changed.
    handlePublish();
}

QCoro::Task<> RootAppearanceEditorScreenState::handlePublish()
{
    if (saving_ || !activeScope_ || !revision_ || !current(*activeScope_) || !presentation() || !canPublish())
        co_return;
    // Copied before the suspension, since the members can change while the save is under way.
    const QString scope = *activeScope_;
    const AppAppearance draft = draft_;
    const int expected = *revision_;
    QPointer<RootAppearanceEditorScreenState> self(this);
    QPointer<AppPresentationProvider> holder(presentation());
    saving_ = true;
    message_.reset();
    Q_EMIT changed();
    const AppPresentationProvider::CurrentCheck isCurrent = [self, scope] { return self && self->current(scope); };
    PresentationSaveResult result = PresentationSaveResult::silent();
    try {
        result = co_await holder->saveAppearance(draft, expected, isCurrent);
    } catch (...) {
        // An exception does not tell whether the save took effect, so it is reported as
        // unconfirmed.
        result = PresentationSaveResult::unconfirmed();
    }
    // If the scope moved, holdersChanged() has already reset the state, and writing here would put
    // an old answer into a new session.
    if (!self || !self->current(scope) || !holder)
        co_return;
    saving_ = false;
    message_ = result.message();
    failed_ = !result.ok();
    // The holder's document is taken over, not the sent draft, so the revision and both copies
    // come from the same source.
    if (result.ok() && holder->rootStyle()) {
        revision_ = holder->rootStyle()->revision();
        published_ = draft_ = holder->rootStyle()->appearance();
    }
    Q_EMIT changed();
}

void RootAppearanceEditorScreenState::reload()
{
    handleReload();
}

QCoro::Task<> RootAppearanceEditorScreenState::handleReload()
{
    if (!activeScope_ || !current(*activeScope_) || !presentation())
        co_return;
    const QString scope = *activeScope_;
    QPointer<RootAppearanceEditorScreenState> self(this);
    QPointer<AppPresentationProvider> holder(presentation());
    const AppPresentationProvider::CurrentCheck isCurrent = [self, scope] { return self && self->current(scope); };
    bool read = false;
    try {
        read = co_await holder->refreshForRoot(isCurrent);
    } catch (...) {
        read = false;
    }
    if (!self || !self->current(scope) || !holder)
        co_return;
    // A failed read leaves the draft and its revision as they were. A successful one replaces the
    // draft, including unpublished edits.
    if (read && holder->rootStyle()) {
        revision_ = holder->rootStyle()->revision();
        published_ = draft_ = holder->rootStyle()->appearance();
        message_.reset();
    }
    Q_EMIT changed();
}
