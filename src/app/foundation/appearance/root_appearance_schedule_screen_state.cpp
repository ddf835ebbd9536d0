/*
 * Keeps an edited list of schedule rules apart from the published one and writes it back as a
 * whole. holdersChanged() binds the page to a scope string and takes the schedule, with its
 * revision, once both a scope and a document exist. Edits reach rules_ through moveRule(),
 * removeRule(), or editRule(), whose dialog hands its result to takeRule(). handlePublish() sends
 * the list with the revision it was taken from and, on success, takes the published schedule
 * again. While saving_ is set, the editing methods a page can call return at once.
 */
#include "foundation/appearance/root_appearance_schedule_screen_state.h"

#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/appearance/schedule_rule_dialog_state.h"
#include "foundation/auth/auth_provider.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QVariantMap>

const QString RootAppearanceScheduleScreenState::publishedText = QStringLiteral("Calendrier publié.");

namespace {

QDate kinshasaToday()
{
    // The offset is 3600 seconds east of UTC, with no daylight saving. At 23:30 UTC on 31 December
    // this already gives 1 January, whatever zone the device is set to.
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(3600)).date();
}

} // namespace

RootAppearanceScheduleScreenState::RootAppearanceScheduleScreenState(QObject *parent)
    : AppearancePageBase(parent)
    , dialog_(new ScheduleRuleDialogState(this))
    , today_(kinshasaToday)
{
    // keep() emits kept before openChanged, so takeRule() can still read dialogIndex_ and
    // dialogScope_. The lambda below then clears them, which also covers a dialog closed without a
    // result.
    connect(dialog_, &ScheduleRuleDialogState::kept, this, &RootAppearanceScheduleScreenState::takeRule);
    connect(dialog_, &ScheduleRuleDialogState::openChanged, this, [this] {
        if (!dialog_->isOpen()) {
            dialogIndex_.reset();
            dialogScope_.reset();
        }
    });
    // Takes up a session and document that may already be there. It runs after dialog_ is set,
    // because a change of scope cancels the dialog.
    holdersChanged();
}

RootAppearanceScheduleScreenState::~RootAppearanceScheduleScreenState() = default;

std::optional<QString> RootAppearanceScheduleScreenState::rootScope() const
{
    AuthProvider *session = auth();
    if (!session || !session->isAuthenticated() || !session->isRoot() || session->isLocked() || !session->userId()
        || session->userId()->isEmpty())
        return std::nullopt;
    // The generation is part of the scope, so the same user under another generation counts as a
    // change: "u1|3" and "u1|4" do not share edits.
    return *session->userId() + QLatin1Char('|') + QString::number(session->sessionGeneration());
}

bool RootAppearanceScheduleScreenState::isCurrentScope(const QString &scope) const
{
    // An empty rootScope() equals no string, so without a signed-in, unlocked root every scope is
    // out of date.
    return rootScope() == scope;
}

void RootAppearanceScheduleScreenState::holdersChanged()
{
    const std::optional<QString> scope = rootScope();
    // Two empty scopes compare equal, so repeated notifications while nobody qualifies do nothing
    // here. Within one scope the edits also survive each notification.
    if (scope != scope_) {
        scope_ = scope;
        working_.reset();
        rules_.clear();
        baseRevision_.reset();
        message_.reset();
        // A publish begun in the old scope returns early when its result is empty, without
        // touching this flag. It has to be lowered here, or the page would stay locked.
        saving_ = false;
        // A rule being edited for another root or session is dropped.
        dialog_->cancel();
        if (scope)
            readRootDocumentSoon(*scope, true);
    }
    takeDocumentIfNeeded();
}

// working_ marks that a copy has been taken. While it is set, later documents are not taken over
// the edits; the difference in revision shows through stale() instead.
void RootAppearanceScheduleScreenState::takeDocumentIfNeeded()
{
    if (working_ || !scope_ || !presentation() || !presentation()->rootStyle())
        return;
    working_ = presentation()->rootStyle()->appearanceSchedule();
    // Edits go to rules_ only. The revision is stored in the same step because handlePublish()
    // sends the two together.
    rules_ = *working_;
    baseRevision_ = presentation()->rootStyle()->revision();
}

bool RootAppearanceScheduleScreenState::hasDocument() const
{
    return presentation() && presentation()->rootStyle().has_value();
}

QString RootAppearanceScheduleScreenState::rootError() const
{
    return presentation() ? presentation()->rootErrorText() : QString();
}

QVariantList RootAppearanceScheduleScreenState::rulesValue() const
{
    QVariantList list;
    for (const AppearanceScheduleRule &rule : rules_) {
        QString when;
        if (rule.isEvent()) {
            when = AppearanceScheduleRule::dateString(rule.startDate().value_or(QDate())) + QStringLiteral(" — ")
                + AppearanceScheduleRule::dateString(rule.endDate().value_or(QDate()));
        } else {
            QStringList days;
            for (int day : rule.weekdays())
                days.append(ScheduleRuleDialogState::weekdayName(day));
            when = days.join(QStringLiteral(", "));
        }
        // A rule without a name is listed under the label of its theme.
        const QString title = rule.name().isEmpty() ? AppThemeCatalogue::find(rule.themeId()).label : rule.name();
        list.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("when"), when}});
    }
    return list;
}

// With a copy taken at revision 4 and a document now at 5, this is true and canPublish() is false
// until retakePublished() takes revision 5.
bool RootAppearanceScheduleScreenState::stale() const
{
    return working_ && hasDocument() && baseRevision_ != presentation()->rootStyle()->revision();
}

bool RootAppearanceScheduleScreenState::canPublish() const
{
    // The last test compares with the published list itself, not with a record of edits. Moving a
    // rule and moving it back therefore turns publishing off again.
    return !saving_ && working_ && hasDocument() && baseRevision_ == presentation()->rootStyle()->revision()
        && rules_ != presentation()->rootStyle()->appearanceSchedule();
}

void RootAppearanceScheduleScreenState::editRule(int index)
{
    if (saving_ || !scope_ || !hasDocument() || index >= ruleCount() || index < -1)
        return;
    // Only a new rule needs room in the list; a full list can still have its rules edited.
    if (index < 0 && !canAdd())
        return;
    // Both notes are set before the dialog opens, since takeRule() has nothing else to tell it
    // where the result belongs.
    dialogIndex_ = index < 0 ? std::nullopt : std::optional<int>(index);
    dialogScope_ = scope_;
    const std::optional<AppearanceScheduleRule> rule =
        index < 0 ? std::nullopt : std::optional<AppearanceScheduleRule>(rules_.at(index));
    dialog_->openFor(presentation()->rootStyle()->appearance(), rule, today_());
}

void RootAppearanceScheduleScreenState::takeRule(const AppearanceScheduleRule &rule)
{
    // Copied and cleared first, so that one opening of the dialog yields at most one change, even
    // when the checks below turn the rule away.
    const std::optional<int> index = dialogIndex_;
    const std::optional<QString> scope = dialogScope_;
    dialogIndex_.reset();
    dialogScope_.reset();
    // The page moved to another root or session while the dialog was open.
    if (!scope || !isCurrentScope(*scope) || !working_)
        return;
    // An index past the end, after the list shrank under the dialog, adds the rule as a new one
    // while there is room.
    if (index && *index < rules_.size())
        rules_[*index] = rule;
    else if (rules_.size() < AppearanceScheduleRule::maxRules)
        rules_.append(rule);
    message_.reset();
    Q_EMIT changed();
}

void RootAppearanceScheduleScreenState::moveRule(int from, int to)
{
    if (saving_ || from < 0 || to < 0 || from >= ruleCount() || to >= ruleCount() || from == to)
        return;
    // The rule is taken out and put back at its new place, and those between shift by one: moving
    // 0 to 2 in A, B, C gives B, C, A.
    rules_.move(from, to);
    message_.reset();
    Q_EMIT changed();
}

void RootAppearanceScheduleScreenState::removeRule(int index)
{
    if (saving_ || index < 0 || index >= ruleCount())
        return;
    rules_.removeAt(index);
    Q_EMIT changed();
}

void RootAppearanceScheduleScreenState::retakePublished()
{
    if (saving_)
        return;
    // Clearing the marker is what lets the next call take the document. Without a document rules_
    // stays as it is, and canPublish() is false until holdersChanged() finds one.
    working_.reset();
    takeDocumentIfNeeded();
    Q_EMIT changed();
}

void RootAppearanceScheduleScreenState::reload()
{
    // The holder's state shows the outcome.
    if (scope_ && presentation())
        refreshRootFor(*scope_);
}

void RootAppearanceScheduleScreenState::publish()
{
    handlePublish();
}

QCoro::Task<> RootAppearanceScheduleScreenState::handlePublish()
{
    if (saving_ || !scope_ || !baseRevision_ || !presentation() || !canPublish())
        co_return;
    // Copies are taken before the first suspension, because the members may change, or the page be
    // destroyed, while the save runs.
    const QString scope = *scope_;
    const QList<AppearanceScheduleRule> rules = rules_;
    const int expected = *baseRevision_;
    QPointer<RootAppearanceScheduleScreenState> self(this);
    // Raised before anything is awaited, so a second call returns at once and the list cannot be
    // edited away from what is being sent.
    saving_ = true;
    Q_EMIT changed();
    const SaveCall call = [rules, expected](AppPresentationProvider &holder,
                                            const AppPresentationProvider::CurrentCheck &check) {
        return holder.saveSchedule(rules, expected, check);
    };
    const std::optional<PresentationSaveResult> result = co_await saveRootFor(scope, call);
    // A change of root session already reset the page.
    if (!self || !result)
        co_return;
    // After a failed save rules_ and baseRevision_ are untouched, so the edits remain beside the
    // holder's message.
    saving_ = false;
    message_ = result->ok() ? std::optional<QString>(publishedText) : result->message();
    if (result->ok()) {
        // The list is taken again from the published document.
        working_.reset();
        takeDocumentIfNeeded();
    }
    Q_EMIT changed();
}
