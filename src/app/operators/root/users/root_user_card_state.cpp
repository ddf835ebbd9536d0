/*
 * Shows one user record and runs the root's actions on it, one at a time. A public action goes
 * through run(), which captures the session key and marks the card busy, then runAction(), which
 * awaits the matching coroutine and resets the card whether it ends, is cancelled or throws. The
 * role, score and status actions ask their dialog first, check the key again, write through the
 * provider and end in complete(); the evaluation calls the provider first and shows its result in
 * the dialog. Coroutines can outlast the card, so they hold a copy of the shared alive flag to
 * test after a wait. Outcomes leave as signals: a notice, or a request to reload.
 */
#include "root_user_card_state.h"

#include "foundation/shell/display_labels.h"

#include "operators/admin/admin_prompt.h"
#include "foundation/auth/auth_provider.h"
#include "operators/root/workspace/root_provider.h"
#include "root_user_rules.h"
#include "personal/transfers/public_user_number.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace RootUserRules;

namespace {

// The 90 and 10 in these texts repeat the scores doChangeStatus() sends, so both places must
// change together.
const QString banExplanation = QStringLiteral("Accès bloqué ; le score de risque sera fixé à 90.");
const QString reactivateExplanation = QStringLiteral("Accès rétabli ; le score de risque sera fixé à 10.");

} // namespace

RootUserCardState::RootUserCardState(QObject *parent)
    : RootUserCardState(RootUserSession::appRoot(), RootUserSession::appAuth(), parent)
{
}

RootUserCardState::RootUserCardState(RootProvider *root, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , root_(root)
    , auth_(auth)
    , dialog_(new AdminPrompt(this))
{
}

// Suspended coroutines share this flag through their own copies, so it outlives the card and tells
// them not to touch its members when they resume.
RootUserCardState::~RootUserCardState()
{
    *alive_ = false;
}

void RootUserCardState::setUser(const QVariantMap &user)
{
    // Compared as JSON, by type and value: QVariant takes the text "true"
    // for the boolean true, and the card would keep the old status.
    const QJsonObject next = QJsonObject::fromVariantMap(user);
    // An equal map stops here, so assigning the same user again emits nothing and causes no
    // needless refresh.
    if (next == QJsonObject::fromVariantMap(userMap_))
        return;
    userMap_ = user;
    record_ = OrderedJson::fromQJson(next);
    Q_EMIT changed();
}

// Keeps the given ordered record and derives the map from it, the reverse of setUser(), so both
// forms describe the same user. Anything but an object becomes an empty object, and the signal is
// sent even when nothing changed.
void RootUserCardState::setRecord(const OrderedJson &user)
{
    record_ = user.isObject() ? user : OrderedJson::object();
    userMap_ = record_.toQJson().toObject().toVariantMap();
    Q_EMIT changed();
}

QString RootUserCardState::userId() const
{
    const OrderedJson *id = record_.find(u"user_id");
    return id ? id->scalarText() : QString();
}

QString RootUserCardState::numberLine() const
{
    const OrderedJson *number = record_.find(u"user_number");
    const std::optional<qint64> value = number ? publicUserNumber(*number) : std::nullopt;
    return value ? QStringLiteral("Utilisateur n°") + QString::number(*value) : QString();
}

QString RootUserCardState::title() const
{
    const QString n = name(record_);
    return n.isEmpty() ? identity(record_) : n;
}

// Complements title(): with a name, the title is the name and this line the identity. Without one
// the identity moves up to the title, so this line shows the user id, or "-" when that is missing
// too.
QString RootUserCardState::subtitle() const
{
    if (!name(record_).isEmpty())
        return identity(record_);
    const QString id = userId();
    return id.isEmpty() ? QStringLiteral("-") : id;
}

// A missing role counts as "individual". This is also the value doChangeRole() compares with the
// choice and sends as the current role.
QString RootUserCardState::currentRole() const
{
    const QString role = text(record_, u"user_type");
    return role.isEmpty() ? QStringLiteral("individual") : role;
}

QString RootUserCardState::roleText() const
{
    const QString role = currentRole();
    const QString label = roleLabel(role);
    // A word the table does not know (one written in capitals) in words too.
    return QStringLiteral("Rôle : ") + (label.isEmpty() ? DisplayLabels::role(role) : label);
}

QString RootUserCardState::roleTone() const
{
    return RootUserRules::roleTone(currentRole());
}

bool RootUserCardState::isActive() const
{
    return active(record_.find(u"is_active"));
}

QString RootUserCardState::riskText() const
{
    return QStringLiteral("Risque ") + riskInitial();
}

QString RootUserCardState::riskInitial() const
{
    const OrderedJson *risk = record_.find(u"risk_score");
    const QString value = risk ? risk->scalarText() : QString();
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QVariantList RootUserCardState::roleChoices() const
{
    QVariantList out;
    for (const auto &[key, label] : roles())
        out.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    return out;
}

QString RootUserCardState::riskError(const QString &typed) const
{
    return riskScore(typed) ? QString() : QStringLiteral("Saisissez un entier de 0 à 100.");
}

// Takes the busy state itself instead of going through run(), and keeps it until detailClosed(),
// so no action can start from the card while the dossier is open. The id is percent-encoded to
// stay one path segment: "a/b" becomes "a%2Fb".
void RootUserCardState::openDetail()
{
    if (busy_ || userId().isEmpty())
        return;
    busy_ = true;
    detailOpen_ = true;
    Q_EMIT changed();
    Q_EMIT openRoute(QStringLiteral("/root/users/") + QString::fromUtf8(QUrl::toPercentEncoding(userId())));
}

void RootUserCardState::detailClosed()
{
    // Without this test, a stray close would clear the busy state of an action still running.
    if (!detailOpen_)
        return;
    detailOpen_ = false;
    busy_ = false;
    Q_EMIT changed();
    // The user may have been changed in the dossier, so the data is reloaded.
    Q_EMIT changeRequested();
}

void RootUserCardState::changeRole()
{
    run(&RootUserCardState::doChangeRole);
}

void RootUserCardState::editRiskScore()
{
    run(&RootUserCardState::doEditRiskScore);
}

void RootUserCardState::evaluateRisk()
{
    run(&RootUserCardState::doEvaluateRisk);
}

void RootUserCardState::changeStatus()
{
    run(&RootUserCardState::doChangeStatus);
}

void RootUserCardState::run(Action action)
{
    if (busy_)
        return;
    // The key is taken before any dialog opens, so that canCommit() can later tell whether the
    // session changed while the root was deciding.
    key_ = RootUserSession::capture(root_, auth_);
    busy_ = true;
    Q_EMIT changed();
    runAction(action);
}

// Nothing awaits the task run() starts, so exceptions are caught here and turned into a notice.
// The actions can therefore return early at any point without resetting the busy state themselves.
QCoro::Task<void> RootUserCardState::runAction(Action action)
{
    const std::shared_ptr<bool> alive = alive_;
    bool failed = false;
    try {
        co_await (this->*action)();
    } catch (...) {
        failed = true;
    }
    // The card may have been destroyed during the wait; past this line members are used again.
    if (!*alive)
        co_return;
    if (failed)
        Q_EMIT notice(actionFailed, QString());
    busy_ = false;
    evaluating_ = false;
    dialogKind_.clear();
    Q_EMIT changed();
}

bool RootUserCardState::canCommit() const
{
    return *alive_ && RootUserSession::current(key_, root_, auth_);
}

QCoro::Task<std::optional<QString>> RootUserCardState::ask(QString kind, QString title, QString subject,
                                                           QString consequence, QString confirmLabel)
{
    // Set before the question is put, so the view knows which form to show when the dialog opens.
    dialogKind_ = std::move(kind);
    Q_EMIT changed();
    AdminPrompt::Question question;
    question.title = std::move(title);
    question.subject = std::move(subject);
    question.consequence = std::move(consequence);
    question.confirmLabel = std::move(confirmLabel);
    const std::shared_ptr<bool> alive = alive_;
    // An empty optional means no answer was given, and the callers then send nothing.
    std::optional<QString> answer = co_await dialog_->ask(std::move(question));
    if (*alive) {
        dialogKind_.clear();
        Q_EMIT changed();
    }
    co_return answer;
}

QCoro::Task<void> RootUserCardState::doChangeRole()
{
    // Role and id are copied before the dialog, because setUser() may replace the record while it
    // is open. The write then still goes to the user the question named.
    const QString current = currentRole();
    const QString id = userId();
    const std::optional<QString> chosen = co_await ask(QStringLiteral("role"), QStringLiteral("Changer le rôle de ") + identity(record_),
                                                       QString(), QString(), QStringLiteral("Changer"));
    if (!chosen || *chosen == current || !canCommit())
        co_return;
    QPointer<RootProvider> root = root_;
    const bool done = co_await root->updateUserRole(current, id, *chosen);
    complete(done);
}

QCoro::Task<void> RootUserCardState::doEditRiskScore()
{
    const QString id = userId();
    const std::optional<QString> typed = co_await ask(QStringLiteral("risk"), QStringLiteral("Risque : ") + identity(record_),
                                                      QString(), QString(), QStringLiteral("Enregistrer"));
    if (!typed || !canCommit())
        co_return;
    // The typed text is parsed again here, and text that riskScore() rejects ends the action
    // without a write or a notice. riskError() applies the same parser while the root types.
    const std::optional<int> score = riskScore(*typed);
    if (!score)
        co_return;
    QPointer<RootProvider> root = root_;
    const bool done = co_await root->updateUserRiskScore(*score, id);
    complete(done);
}

QCoro::Task<void> RootUserCardState::doChangeStatus()
{
    // Fixed before the dialog so that question and write agree even if the record changes
    // meanwhile. An active user is banned, sending false with score 90; an inactive one is
    // reactivated, sending true with score 10.
    const bool ban = isActive();
    const QString id = userId();
    const QString title = ban ? QStringLiteral("Bannir cet utilisateur ?") : QStringLiteral("Réactiver ?");
    const QString explanation = ban ? banExplanation : reactivateExplanation;
    const QString confirm = ban ? QStringLiteral("Bannir") : QStringLiteral("Réactiver");
    const std::optional<QString> reason = co_await ask(QStringLiteral("status"), title, identity(record_), explanation, confirm);
    if (!reason || !canCommit())
        co_return;
    QPointer<RootProvider> root = root_;
    const int riskScore = ban ? 90 : 10;
    const QString trimmed = reason->trimmed();
    const bool done = co_await root->updateUserStatus(!ban, trimmed, riskScore, id);
    complete(done);
}

QCoro::Task<void> RootUserCardState::doEvaluateRisk()
{
    if (!canCommit())
        co_return;
    const QString id = userId();
    evaluating_ = true;
    Q_EMIT changed();
    const std::shared_ptr<bool> alive = alive_;
    QPointer<RootProvider> root = root_;
    OrderedJson answer;
    try {
        answer = co_await root->evaluateUserRisk(id);
    } catch (...) {
        // Clears the progress state if the card still exists, then rethrows so that runAction()
        // reports the failure.
        if (*alive) {
            evaluating_ = false;
            Q_EMIT changed();
        }
        throw;
    }
    if (!*alive)
        co_return;
    evaluating_ = false;
    Q_EMIT changed();
    // An answer that arrives after the session changed is dropped without being shown.
    if (!canCommit())
        co_return;
    const OrderedJson *heldValue = answer.find(u"requires_second_approval");
    // Only a JSON boolean true counts as held; the text "true" does not.
    const bool held = heldValue && heldValue->isBool() && heldValue->toBool();
    const OrderedJson *score = answer.find(u"risk_score");
    const OrderedJson *message = answer.find(u"message");
    const QString messageText = message && message->isString() ? message->toString() : QString();
    // Held with no score leaves nothing to show in the dialog, so a notice is enough. Held with a
    // score goes on to the dialog under the title "Évaluation proposée".
    if (held && !score) {
        Q_EMIT notice(messageText.isEmpty() ? QStringLiteral("Évaluation proposée à la validation de l’autre root.") : messageText,
                      QString());
        co_return;
    }
    const OrderedJson *success = answer.find(u"success");
    // Only an explicit false is a failure here; an answer without this field is judged by its
    // score below.
    if (success && success->isBool() && !success->toBool()) {
        showFailure();
        co_return;
    }
    if (!score) {
        showFailure();
        co_return;
    }
    QStringList flags;
    const OrderedJson flagList = answer.value(u"flags");
    // A flag that is not a string is shown as its JSON text instead of being dropped.
    for (const OrderedJson &flag : flagList.elements())
        flags << (flag.isString() ? flag.toString() : QString::fromUtf8(flag.serialize()));
    // A score that is present but null passed the test above and reads as 0, while 42 gives
    // "Score: 42/100".
    const QString scoreText = score->isNull() ? QStringLiteral("0") : score->scalarText();
    // Stored before ask(), whose changed signal makes the view read the new result together with
    // the dialog kind.
    evaluation_ = QVariantMap{
        {QStringLiteral("title"), held ? QStringLiteral("Évaluation proposée") : QStringLiteral("Évaluation du risque")},
        {QStringLiteral("message"),
         held ? (messageText.isEmpty() ? QStringLiteral("Le dossier reste inchangé jusqu’à la validation par l’autre root.")
                                       : messageText)
              : QString()},
        {QStringLiteral("score"), QStringLiteral("Score: ") + scoreText + QStringLiteral("/100")},
        {QStringLiteral("flags"), flags},
    };
    // The dialog only displays the result, so its answer is ignored.
    co_await ask(QStringLiteral("evaluation"), evaluation_.value(QStringLiteral("title")).toString(), QString(), QString(),
                 QStringLiteral("Fermer"));
    // A held evaluation has not altered the record, so only an applied one asks for a reload.
    if (*alive && !held)
        Q_EMIT changeRequested();
}

void RootUserCardState::complete(bool result)
{
    if (!*alive_)
        return;
    // Tested before plain success, because a write held for approval also returns true. It yields
    // a notice with the approvals route and no reload, since the shown data is still current.
    if (result && root_ && root_->userActionRequiresApproval()) {
        Q_EMIT notice(root_->userActionMessage().value_or(pendingText), approvalsRoute);
        return;
    }
    if (result) {
        Q_EMIT changeRequested();
        return;
    }
    showFailure();
}

// Prefers the provider's own error text and falls back to the general message when there is none
// or the provider is gone.
void RootUserCardState::showFailure()
{
    const QString error = root_ ? root_->errorText() : QString();
    Q_EMIT notice(error.isEmpty() ? notSaved : error, QString());
}
