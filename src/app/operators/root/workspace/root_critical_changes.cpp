/*
 * Lets a root list sensitive account changes, open one and record its review with a PIN. The rules
 * at the top turn loosely typed service maps into French rows and lines, tolerating missing
 * fields. The panel state loads the list and reloads it when the session epoch moves. The details
 * state loads one change, offers a review only while the same root session is current, and sends
 * it from inside the PIN dialog. Both states resume after awaits, so results are applied only
 * after a check that the object still exists. An unconfirmed review holds its change until the
 * change is read again.
 */
#include "root_critical_changes.h"

#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "root_provider.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/widget_navigator.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace CriticalChangeRules {

namespace {

// Shown both for a missing date and for one that cannot be parsed, so a date line is never blank.
const QString notShown = QStringLiteral("Date non renseignée");

// Reads a scalar as text: 42 becomes "42", null becomes empty. Maps and lists give empty text, so
// nested data does not end up in a label.
QString changeTextOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return {};
    return value.toString();
}

// Stricter than changeTextOf(): a number or boolean is not accepted as a word. Used for status
// words, free text and the user id.
bool changeIsText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// An empty value adds nothing, so callers can pass optional fields without testing them. "Examen"
// with "En cours" gives the line "Examen · En cours".
void addChangeField(QVariantList &lines, const QString &label, const QString &value)
{
    if (value.isEmpty())
        return;
    lines.append(QVariantMap{{"kind", "field"}, {"text", label + QStringLiteral(" · ") + value}});
}

// A person as root reads him: his name and account number when the service
// gives them, his id otherwise.
QString personText(const QVariantMap &item, const char *nameKey, const char *numberKey, const char *idKey)
{
    // With a name and the number 1001 the result is the name followed by " · compte 1001". A blank
    // name falls back to the id alone, and the number is then ignored.
    const QString name = changeTextOf(item.value(QLatin1String(nameKey))).trimmed();
    if (name.isEmpty())
        return changeTextOf(item.value(QLatin1String(idKey)));
    // The number key may be null, for a person whose account number is not part of the item.
    const QString number = numberKey ? changeTextOf(item.value(QLatin1String(numberKey))).trimmed() : QString();
    return number.isEmpty() ? name : name + QStringLiteral(" · compte ") + number;
}

} // namespace

bool linkableId(const QString &id)
{
    // Tests length and alphabet only: 36 lower-case hexadecimal digits or dashes, wherever the
    // dashes stand. Upper-case ids do not match.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9-]{36}")));
    return pattern.match(id).hasMatch();
}

// An unknown or mistyped status still gets a visible text, so the reader sees that the state is
// not known instead of missing the line.
QString reviewLabel(const QVariant &status)
{
    const QString word = changeIsText(status) ? status.toString() : QString();
    if (word == u"new")
        return QStringLiteral("À examiner");
    if (word == u"in_review")
        return QStringLiteral("En cours");
    if (word == u"reviewed")
        return QStringLiteral("Examinée");
    return QStringLiteral("État indisponible");
}

// Unlike reviewLabel(), an unknown word gives empty text, and addChangeField() then leaves the
// whole line out.
QString notificationLabel(const QVariant &value)
{
    const QString word = changeIsText(value) ? value.toString() : QString();
    if (word == u"accepted")
        return QStringLiteral("Transmise au serveur de messagerie");
    if (word == u"queued")
        return QStringLiteral("En attente d’envoi");
    if (word == u"failed")
        return QStringLiteral("Échec de livraison");
    if (word == u"no_verified_contact")
        return QStringLiteral("Adresse vérifiée indisponible");
    return {};
}

QString dateText(const QVariant &value)
{
    const QString text = changeTextOf(value);
    if (text.isEmpty())
        return notShown;
    // A time without zone is read as Kinshasa time, so that it shows as written.
    const QDateTime instant = Formatter::readServiceTime(text, Formatter::ZonelessTime::kinshasa);
    if (!instant.isValid())
        return notShown;
    // A zoneless 2024-05-01T09:30 is therefore shown as 01/05/2024 09:30.
    return Formatter::formatKinshasa(instant, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString title(const QVariantMap &item)
{
    const QString text = changeTextOf(item.value(QStringLiteral("title")));
    return text.isEmpty() ? QStringLiteral("Modification sensible") : text;
}

// Tolerant on purpose of the shape: an answer without a list gives no rows, and an entry that is
// not a map is skipped while the others are kept.
QVariantList listRows(const QVariantMap &answer)
{
    QVariantList rows;
    const QVariant items = answer.value(QStringLiteral("items"));
    if (items.typeId() != QMetaType::QVariantList)
        return rows;
    for (const QVariant &entry : items.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap item = entry.toMap();
        // A missing id becomes empty text. The row is still listed, but canOpen() refuses to open
        // it.
        rows.append(QVariantMap{{"id", changeTextOf(item.value(QStringLiteral("id")))},
                                {"title", title(item)},
                                {"dateText", dateText(item.value(QStringLiteral("created_at")))},
                                {"level", item.value(QStringLiteral("risk_level"))}});
    }
    return rows;
}

// A missing, empty or non-text user id counts as not concerning another user. Since reviewable()
// builds on this, an item that does not say whom it concerns cannot be reviewed.
bool concernsOther(const QVariantMap &item, const QString &viewerUserId)
{
    const QVariant user = item.value(QStringLiteral("user_id"));
    return changeIsText(user) && !user.toString().isEmpty() && user.toString() != viewerUserId;
}

// A root cannot review a change to his own account, and "reviewed" is final. Only "new" and
// "in_review" leave something to decide.
bool reviewable(const QVariantMap &item, const QString &viewerUserId)
{
    const QString status = changeTextOf(item.value(QStringLiteral("status")));
    return concernsOther(item, viewerUserId) && (status == u"new" || status == u"in_review");
}

QVariantList detailLines(const QVariantMap &item, const QString &viewerUserId)
{
    Q_UNUSED(viewerUserId);
    // Each line is a map with a kind (text, field or heading) and its text, in the order in which
    // it is to be shown.
    QVariantList lines;
    const QVariant description = item.value(QStringLiteral("description"));
    if (changeIsText(description) && !description.toString().isEmpty())
        lines.append(QVariantMap{{"kind", "text"}, {"text", description.toString()}});
    // The date and the review state always give a line, because both helpers return a fallback
    // text. The fields after them can disappear when empty.
    addChangeField(lines, QStringLiteral("Signalée le"), dateText(item.value(QStringLiteral("created_at"))));
    addChangeField(lines, QStringLiteral("Examen"), reviewLabel(item.value(QStringLiteral("status"))));
    addChangeField(lines, QStringLiteral("Utilisateur"), personText(item, "user_name", "user_account_number", "user_id"));
    // No number key is passed for the author of the change, so only the name or the id is shown.
    addChangeField(lines, QStringLiteral("Origine de la modification"), personText(item, "actor_name", nullptr, "actor_id"));
    addChangeField(lines, QStringLiteral("Alerte e-mail"), notificationLabel(item.value(QStringLiteral("notification_status"))));
    addChangeField(lines, QStringLiteral("Ancienne adresse e-mail"), changeTextOf(item.value(QStringLiteral("old_email"))));
    addChangeField(lines, QStringLiteral("Nouvelle adresse e-mail"), changeTextOf(item.value(QStringLiteral("new_email"))));
    addChangeField(lines, QStringLiteral("Ancien numéro"), changeTextOf(item.value(QStringLiteral("old_phone"))));
    addChangeField(lines, QStringLiteral("Nouveau numéro"), changeTextOf(item.value(QStringLiteral("new_phone"))));
    const QVariant active = item.value(QStringLiteral("suspension_active"));
    const QVariant until = item.value(QStringLiteral("suspended_until"));
    const bool untilPresent = until.isValid() && !until.isNull();
    // Only a real boolean true counts as an active suspension. Otherwise a stated date is shown as
    // the end of the suspension, and with no date there is no line about it.
    if (active.typeId() == QMetaType::Bool && active.toBool())
        addChangeField(lines, QStringLiteral("Sorties suspendues jusqu’au"), dateText(until) + QStringLiteral(" (Kinshasa)"));
    else if (untilPresent)
        addChangeField(lines, QStringLiteral("Suspension terminée le"), dateText(until) + QStringLiteral(" (Kinshasa)"));

    // Usable entries are gathered first, so the heading is added only when at least one review
    // follows it. A list holding nothing but malformed entries shows no history.
    QVariantList history;
    const QVariant entries = item.value(QStringLiteral("review_history"));
    if (entries.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : entries.toList())
            if (entry.typeId() == QMetaType::QVariantMap)
                history.append(entry);
    }
    if (!history.isEmpty()) {
        lines.append(QVariantMap{{"kind", "heading"}, {"text", QStringLiteral("Historique de l’examen")}});
        // as_const keeps the loop from detaching the shared list.
        for (const QVariant &entry : std::as_const(history)) {
            const QVariantMap review = entry.toMap();
            // Added directly, not through addChangeField(): the state stands in the place of the
            // label, and both parts have fallback texts, so the line is never empty.
            lines.append(QVariantMap{{"kind", "field"},
                                     {"text", reviewLabel(review.value(QStringLiteral("status"))) + QStringLiteral(" · ")
                                                  + dateText(review.value(QStringLiteral("reviewed_at")))}});
            addChangeField(lines, QStringLiteral("Root"), changeTextOf(review.value(QStringLiteral("reviewed_by"))));
            const QVariant note = review.value(QStringLiteral("note"));
            if (changeIsText(note) && !note.toString().isEmpty())
                lines.append(QVariantMap{{"kind", "text"}, {"text", note.toString()}});
        }
    }
    return lines;
}

} // namespace CriticalChangeRules

namespace {

// Null while there is no application object. Callers test for it on each use and do not store the
// pointer.
AuthProvider *changeViewerAuth()
{
    return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr;
}

RootProvider *changeRootHolder()
{
    return RootProvider::current();
}

// Anything but an object becomes an empty map. The readers then find no items or item key, instead
// of failing on the conversion.
QVariantMap changeMapOf(const OrderedJson &json)
{
    return json.isObject() ? json.toQJson().toObject().toVariantMap() : QVariantMap();
}

// The PIN dialog's check: refused once the dialog is no longer current,
// else the review is sent once with the typed PIN. A refusal keeps the
// dialog with its text; any other outcome closes it and is kept in `ended`
// for the details to show.
QCoro::Task<PinValidationResult> reviewWithPin(QPointer<RootCriticalChangeDetailsState> self, QString changeId,
                                               QString actor, QString note, QString status, QString pin,
                                               std::shared_ptr<std::optional<WriteOutcome>> ended)
{
    const PinValidationResult sessionChanged = PinValidationResult::refused(QStringLiteral("La session a changé."));
    RootProvider *holder = changeRootHolder();
    // Tested at the moment the PIN is confirmed, since the session may have changed while the
    // dialog was open. Nothing has been sent at this point.
    if (!self || !self->isCurrent() || !holder)
        co_return sessionChanged;
    QCoro::Task<WriteOutcome> send = holder->reviewCriticalChange(actor, changeId, note, pin, status);
    const WriteOutcome outcome = co_await std::move(send);
    // The same test again after the await: the details may have been closed or destroyed, or
    // another root signed in, while the review was under way.
    if (!self || !self->isCurrent())
        co_return sessionChanged;
    // An empty text or the general refusal text tells the user little, so it is replaced by one
    // that names the PIN and the refresh. A specific text from the service is shown unchanged.
    if (outcome.isRefused()) {
        const PinValidationResult refused = PinValidationResult::refused(
            outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText()
                ? QStringLiteral("Décision indisponible. Vérifiez le PIN et actualisez l’alerte.")
                : outcome.text());
        co_return refused;
    }
    *ended = outcome;
    // Accepted here means only that the dialog may close. An outcome that is held or not confirmed
    // also takes this way, and doReview() tells them apart through `ended`.
    const PinValidationResult done = PinValidationResult::accepted(QString());
    co_return done;
}

} // namespace

bool criticalChangeViewerIsRoot(const AuthProvider *auth)
{
    // Being signed in is not enough: the session must be unlocked, carry a user id and have no
    // second factor, e-mail check or validation still open. A null provider gives false, so
    // callers can pass what they have.
    if (!auth || !auth->isAuthenticated() || auth->isLocked())
        return false;
    if (!auth->userId() || auth->userId()->isEmpty())
        return false;
    if (auth->twoFactorRequired() || auth->emailVerificationRequired() || auth->sessionValidationPending())
        return false;
    return auth->role() == AppRole::root;
}

// The list panel.

RootCriticalChangesPanelState::RootCriticalChangesPanelState(QObject *parent)
    : QObject(parent)
{
}

RootCriticalChangesPanelState::~RootCriticalChangesPanelState()
{
    ++generation_;
}

void RootCriticalChangesPanelState::reload()
{
    // The coroutine starts at once and runs on to its end without its task. Dropping the task does
    // not cancel the read.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootCriticalChangesPanelState::load()
{
    // Each load takes a new number. If load 5 starts while load 4 still waits, the answer of 4
    // finds generation_ at 5 and is dropped, whichever arrives first.
    const qint64 generation = ++generation_;
    QPointer<RootCriticalChangesPanelState> self(this);
    loading_ = true;
    failed_ = false;
    Q_EMIT changed();
    RootProvider *holder = changeRootHolder();
    // Done before the read so that the epoch noted belongs to it. If the session changes while the
    // answer is awaited, the new epoch differs and starts another load.
    watch(holder);
    // A panel made while the root holder itself is being made finds none:
    // it asks again once the event loop has run, before it says the list
    // is unavailable.
    if (!holder && !askedAgainWithoutHolder_) {
        // Limits the wait to one more attempt. Without the flag a panel with no holder would ask
        // again on every turn of the event loop.
        askedAgainWithoutHolder_ = true;
        // Passing this as context drops the call if the panel is destroyed first. The number test
        // skips it when another load has started meanwhile. Until it runs, loading_ stays true.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                reload();
        });
        co_return;
    }
    // Once a holder was found the extra attempt is available again, should the holder be missing
    // later.
    if (holder)
        askedAgainWithoutHolder_ = false;
    QVariantList rows;
    bool failed = false;
    if (!holder) {
        failed = true;
    } else {
        try {
            QCoro::Task<OrderedJson> read = holder->readCriticalChanges();
            const OrderedJson answer = co_await std::move(read);
            rows = CriticalChangeRules::listRows(changeMapOf(answer));
        } catch (...) {
            // The cause is not kept. The panel only knows that the list could not be read.
            failed = true;
        }
    }
    // The pointer is tested first, because generation_ belongs to the panel and may not be read
    // once it is gone.
    if (!self || generation != generation_)
        co_return;
    loading_ = false;
    failed_ = failed;
    // A failure empties the list, so rows read earlier, perhaps in another session, do not stay on
    // screen.
    rows_ = failed ? QVariantList() : rows;
    Q_EMIT changed();
}

void RootCriticalChangesPanelState::watch(RootProvider *holder)
{
    // Connects only when the holder is a different one. load() calls this each time, and without
    // the test each reload would add another connection.
    if (holder != watched_) {
        if (watched_)
            disconnect(watched_, nullptr, this, nullptr);
        watched_ = holder;
        if (holder) {
            // The signal also comes for changes that do not concern the session. Only an epoch
            // other than the one last read starts a reload.
            connect(holder, &RootProvider::changed, this, [this] {
                if (watched_ && watched_->sessionEpoch() != readEpoch_)
                    reload();
            });
        }
    }
    // -1 stands for no holder. It is noted on every load, also when the holder is the same.
    readEpoch_ = holder ? holder->sessionEpoch() : -1;
}

void RootCriticalChangesPanelState::showMore()
{
    if (!hasMore())
        return;
    // Only raises the number of rows to show. load() has already kept all rows of the answer, so
    // no new request is made.
    visibleCount_ += pageStep;
    Q_EMIT changed();
}

// Asks the live session at the time of the click, since the rows may have been loaded before a
// lock or sign-out.
bool RootCriticalChangesPanelState::canOpen(const QString &id) const
{
    return !id.isEmpty() && criticalChangeViewerIsRoot(changeViewerAuth());
}

// Records who is signed in and in which epoch. The details state keeps two such values, and its
// isCurrent() compares them with the live session, so details opened in one session do not act in
// the next.
QVariantMap RootCriticalChangesPanelState::openingContext() const
{
    const AuthProvider *auth = changeViewerAuth();
    const RootProvider *holder = changeRootHolder();
    return {{"userId", auth ? auth->userIdText() : QString()}, {"epoch", holder ? holder->sessionEpoch() : -1}};
}

// The details dialog.

RootCriticalChangeDetailsState::RootCriticalChangeDetailsState(QObject *parent)
    : QObject(parent)
{
    watch();
}

RootCriticalChangeDetailsState::~RootCriticalChangeDetailsState()
{
    disconnect(authConnection_);
    disconnect(holderConnection_);
}

// Passes on the signals of both providers as the object's own changed(). isCurrent(),
// pinConfigured() and isHeld() are computed when read, so this is what tells a view to read them
// again.
void RootCriticalChangeDetailsState::watch()
{
    if (AuthProvider *auth = changeViewerAuth())
        authConnection_ = connect(auth, &AuthProvider::changed, this, &RootCriticalChangeDetailsState::changed);
    if (RootProvider *holder = changeRootHolder())
        holderConnection_ = connect(holder, &RootProvider::changed, this, &RootCriticalChangeDetailsState::changed);
}

// Setting the id does not load anything, and start() loads only once. The id and the viewer
// therefore have to be set before start(). As in the other setters, an equal value emits nothing.
void RootCriticalChangeDetailsState::setChangeId(const QString &id)
{
    if (id == changeId_)
        return;
    changeId_ = id;
    Q_EMIT changed();
}

void RootCriticalChangeDetailsState::setViewerUserId(const QString &id)
{
    if (id == viewerUserId_)
        return;
    viewerUserId_ = id;
    Q_EMIT changed();
}

void RootCriticalChangeDetailsState::setRootEpoch(qint64 epoch)
{
    if (epoch == rootEpoch_)
        return;
    rootEpoch_ = epoch;
    Q_EMIT changed();
}

void RootCriticalChangeDetailsState::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    Q_EMIT changed();
}

bool RootCriticalChangeDetailsState::isCurrent() const
{
    const RootProvider *holder = changeRootHolder();
    const AuthProvider *auth = changeViewerAuth();
    // The root test comes before the user id is read because it also proves that auth is not null.
    // A different root signing in fails the last comparison, and a hidden dialog is not current
    // whatever the session.
    return shown_ && holder && holder->isCurrent(rootEpoch_) && criticalChangeViewerIsRoot(auth)
        && auth->userIdText() == viewerUserId_;
}

QVariantList RootCriticalChangeDetailsState::lines() const
{
    return CriticalChangeRules::detailLines(item_, viewerUserId_);
}

bool RootCriticalChangeDetailsState::concernsOther() const
{
    return CriticalChangeRules::concernsOther(item_, viewerUserId_);
}

bool RootCriticalChangeDetailsState::isReviewable() const
{
    return CriticalChangeRules::reviewable(item_, viewerUserId_);
}

bool RootCriticalChangeDetailsState::canTakeCharge() const
{
    // Taking charge is the step from "new" to "in_review". A change already in review can only go
    // on to "reviewed".
    return isReviewable() && item_.value(QStringLiteral("status")).toString() == u"new";
}

bool RootCriticalChangeDetailsState::pinConfigured() const
{
    const AuthProvider *auth = changeViewerAuth();
    // An unknown state counts as not configured, since only `present` passes.
    return auth && auth->transactionPinStatus() == AuthEnums::TransactionPinStatus::present;
}

QString RootCriticalChangeDetailsState::protectionUserId() const
{
    // Empty when the change concerns the viewer's own account, which also makes openProtection()
    // do nothing.
    return concernsOther() ? item_.value(QStringLiteral("user_id")).toString() : QString();
}

QString RootCriticalChangeDetailsState::protectionEmail() const
{
    // The address from before the change is used, not the new one.
    const QVariant email = item_.value(QStringLiteral("old_email"));
    return email.typeId() == QMetaType::QString ? email.toString() : QString();
}

void RootCriticalChangeDetailsState::start()
{
    // A repeated call is ignored. Later reads are started by doReview(), not from here.
    if (started_)
        return;
    started_ = true;
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootCriticalChangeDetailsState::load()
{
    QPointer<RootCriticalChangeDetailsState> self(this);
    RootProvider *holder = changeRootHolder();
    QVariantMap item;
    bool failed = false;
    // Without a holder or an id nothing is sent, and the state goes straight to failed.
    if (!holder || changeId_.isEmpty()) {
        failed = true;
    } else {
        try {
            const std::optional<QString> id(changeId_);
            const std::optional<QString> actor(viewerUserId_);
            QCoro::Task<OrderedJson> read = holder->readCriticalChanges(id, actor);
            const OrderedJson answer = co_await std::move(read);
            // A read of one change is expected under `item`, where the list uses `items`. Only an
            // answer that holds the change lifts its hold; a failed read leaves it in place.
            const QVariant entry = changeMapOf(answer).value(QStringLiteral("item"));
            if (entry.typeId() == QMetaType::QVariantMap) {
                item = entry.toMap();
                // Read again: a decision left unconfirmed may be taken anew.
                holder->unsettledItems().read(RootProvider::criticalChangeItem(changeId_));
            } else {
                failed = true;
            }
        } catch (...) {
            failed = true;
        }
    }
    if (!self)
        co_return;
    loading_ = false;
    failed_ = failed;
    // After a failure the item is empty, so isReviewable() is false and no decision can be taken
    // on old data.
    item_ = item;
    Q_EMIT changed();
}

void RootCriticalChangeDetailsState::review(const QString &status, const QString &note)
{
    // The conditions are tested again here even if the view has disabled its buttons, because the
    // session or the item may have changed since they were drawn.
    if (busy_ || !isCurrent() || loading_ || failed_)
        return;
    if (status != u"in_review" && status != u"reviewed")
        return;
    // "in_review" is allowed only from "new", while "reviewed" is allowed from "new" or
    // "in_review". A new change can thus be closed without first being taken charge of.
    if (status == u"in_review" ? !canTakeCharge() : !isReviewable())
        return;
    // A change with an unconfirmed decision is not decided again until it was read, which avoids
    // sending a second decision over one that may stand.
    if (!pinConfigured() || isHeld())
        return;
    const QString trimmed = note.trimmed();
    // The note is required, and one made only of spaces counts as missing. This is the one
    // condition that leaves an error text; the others return without a message.
    if (trimmed.isEmpty()) {
        noteError_ = QStringLiteral("Renseignez une note.");
        Q_EMIT changed();
        return;
    }
    noteError_.clear();
    QCoro::Task<void> running = doReview(status, trimmed);
    Q_UNUSED(running);
}

QCoro::Task<void> RootCriticalChangeDetailsState::doReview(QString status, QString note)
{
    QPointer<RootCriticalChangeDetailsState> self(this);
    // Set before the first await, so that a second call to review() returns while the dialog is
    // open.
    busy_ = true;
    notice_.clear();
    Q_EMIT changed();
    // Copied now, because the setters could change both members while the dialog is open, and the
    // review must go to the change it was started for.
    const QString changeId = changeId_;
    const QString actor = viewerUserId_;
    // Shared by this coroutine and each run of the validator. A refusal keeps the dialog open, so
    // the validator may run several times, and only a run that was not refused fills it.
    auto ended = std::make_shared<std::optional<WriteOutcome>>();
    // The lambda is no coroutine itself. It passes its captures by value to reviewWithPin(), whose
    // frame owns them, so they remain valid even if the validator is destroyed during the await.
    PinValidator validator = [self, changeId, actor, note, status, ended](QString pin) {
        return reviewWithPin(self, changeId, actor, note, status, std::move(pin), ended);
    };
    std::optional<PinValidationResult> result;
    try {
        QCoro::Task<std::optional<PinValidationResult>> ask =
            showPinDialog(this, std::move(validator), QStringLiteral("Confirmer l’examen"));
        result = co_await std::move(ask);
    } catch (...) {
        // A dialog that throws is treated like one that was cancelled.
        result.reset();
    }
    if (!self)
        co_return;
    busy_ = false;
    Q_EMIT changed();
    // Stops after a cancel, a refused PIN or a change of session. The last test makes the
    // dereference below valid.
    if (!result || !result->isValid || !shown_ || !isCurrent() || !*ended)
        co_return;
    const WriteOutcome outcome = **ended;
    // Only an applied review is announced. The item is not read again here.
    if (outcome.isApplied()) {
        Q_EMIT reviewed();
        co_return;
    }
    // Held for another root, or not confirmed: never told as recorded. A
    // decision to check holds the change until it was read again.
    notice_ = outcome.text();
    Q_EMIT changed();
    // Shows the change as the service has it now. load() does not clear the notice, so the text
    // stays visible beside the fresh data, and a successful read allows a new decision.
    QCoro::Task<void> reading = load();
    co_await std::move(reading);
}

bool RootCriticalChangeDetailsState::isHeld() const
{
    const RootProvider *holder = changeRootHolder();
    // Uses the same item key that load() marks as read, so the hold ends with a successful read of
    // this very change.
    return holder && !changeId_.isEmpty()
        && holder->unsettledItems().holds(RootProvider::criticalChangeItem(changeId_));
}

void RootCriticalChangeDetailsState::openProtection()
{
    // Leaving is blocked while a review is under way, so its PIN dialog and outcome are not
    // abandoned.
    if (busy_)
        return;
    const QString userId = protectionUserId();
    if (userId.isEmpty())
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user_id"), QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    const QString route = QStringLiteral("/account-security/cases?") + query.toString(QUrl::FullyEncoded);
    Q_EMIT closeRequested();
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->goWith(route, protectionEmail());
}
