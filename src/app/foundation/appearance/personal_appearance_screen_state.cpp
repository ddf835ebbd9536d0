/*
 * Holds the draft of a user's personal appearance between the editor and the provider that stores
 * it. Edits are rebuilt on the published appearance, so theme and colours never come from the
 * editor. Saving hands the provider the difference between the published and the shown appearance,
 * then drops the draft so that the stored record shows through. The draft, the saving flag and the
 * notice belong to one user id and are cleared when it changes.
 */
#include "foundation/appearance/personal_appearance_screen_state.h"

#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/appearance/personal_appearance_provider.h"
#include "foundation/shell/holder_interfaces.h"
#include "theme/personal_appearance.h"

const QString PersonalAppearanceScreenState::savedText =
    QStringLiteral("Votre apparence est enregistrée sur cet appareil.");
const QString PersonalAppearanceScreenState::failedText =
    QStringLiteral("L’apparence n’a pas pu être enregistrée. Réessayez.");

PersonalAppearanceScreenState::PersonalAppearanceScreenState(QObject *parent)
    : AppearancePageBase(parent)
{
    // Single shot, and `showNotice` restarts it: a second notice after 3 seconds is cleared at 7
    // seconds, not at 4.
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(4000);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
    holdersChanged();
}

PersonalAppearanceScreenState::~PersonalAppearanceScreenState() = default;

void PersonalAppearanceScreenState::holdersChanged()
{
    const std::optional<QString> userId = unlockedUserId();
    // For the same user the draft survives, even when the published appearance has changed.
    if (userId == userId_)
        return;
    // Another user, a sign-out or a lock: nothing of the last one stays.
    userId_ = userId;
    draft_.reset();
    saving_ = false;
    notice_.clear();
    noticeTimer_.stop();
}

AppAppearance PersonalAppearanceScreenState::base() const
{
    return presentation() ? presentation()->presentation().appearance() : AppAppearance::defaultAppearance();
}

AppAppearance PersonalAppearanceScreenState::shownRecord() const
{
    if (draft_)
        return *draft_;
    const PersonalAppearance stored = personal() ? personal()->current() : PersonalAppearance::empty();
    return stored.applyTo(base());
}

// A draft carries the theme and colours published when it was made, so the current ones are laid
// over it here.
AppAppearance PersonalAppearanceScreenState::editorRecord() const
{
    const AppAppearance published = base();
    AppAppearance::Change change;
    change.themeId = published.themeId();
    change.dark = published.dark();
    change.light = published.light();
    return resolveAccountAppearance(shownRecord().copyWith(change), PersonalAppearance::empty(), tier());
}

QString PersonalAppearanceScreenState::audienceFontId() const
{
    return presentation() ? presentation()->presentation().fontFor(AppAudience::PublicSpace) : QStringLiteral("inter");
}

std::optional<QString> PersonalAppearanceScreenState::tier() const
{
    MoneyAccountsHolder *holder = accounts();
    return holder ? holder->activeAppearanceTier() : std::nullopt;
}

void PersonalAppearanceScreenState::edit(const AppearanceValue &edited)
{
    editRecord(edited.record());
}

void PersonalAppearanceScreenState::editRecord(const AppAppearance &edited)
{
    if (!userId_ || saving_)
        return;
    AppAppearance::Change change;
    change.fontId = std::make_optional(edited.fontId());
    change.background = edited.background();
    // Without the diamond tier the edited glass is ignored and the shown one carried over, so
    // changing a font does not alter a stored glass choice.
    change.glass = allowGlass() ? edited.glass() : shownRecord().glass();
    change.header = edited.header();
    draft_ = base().copyWith(change);
    Q_EMIT changed();
}

void PersonalAppearanceScreenState::useZorvaneSettings()
{
    if (!canReset() || !userId_)
        return;
    // Setting a draft, rather than clearing it, is what enables `canSave`; the save then compares
    // the published appearance with itself.
    draft_ = base();
    Q_EMIT changed();
}

void PersonalAppearanceScreenState::save()
{
    if (!canSave() || !userId_ || !personal())
        return;
    // A copy, because the provider's signal can reach `holdersChanged` during the save and replace
    // `userId_`.
    const QString userId = *userId_;
    saving_ = true;
    Q_EMIT changed();
    const bool stored = personal()->save(PersonalAppearance::between(base(), shownRecord()), userId);
    // The holder's notification may have rebound the page meanwhile.
    if (userId_ != userId)
        return;
    saving_ = false;
    // After a failure the draft stays, so the user can try again without redoing the edits.
    if (stored)
        draft_.reset();
    showNotice(stored ? savedText : failedText, !stored);
}

void PersonalAppearanceScreenState::showNotice(const QString &text, bool error)
{
    notice_ = text;
    noticeIsError_ = error;
    noticeTimer_.start();
    Q_EMIT changed();
}
