/*
 * Keeps the state of the support ticket screen, in a user's and a root variant, each showing a
 * list or, when a dossier id is set, one ticket. rebuild() is the centre: it compares the present
 * session key with the one the content was loaded for, drops everything when they differ and
 * starts load(). The getters derive texts, rows and buttons from the stored JSON answers on each
 * read. load(), runAction() and loadAudit() are coroutines that note a generation before awaiting
 * and discard their answer if it has moved on. The audit page has its own counter and signal, so
 * it can reload without disturbing the ticket.
 */
#include "foundation/support/transaction_support_screen_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/support/transaction_support_service.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QTimeZone>

// The key is empty when there is no provider, no user id, no authentication or a lock, and also
// when root is asked of another role. Locking therefore counts as a change of session and empties
// the screen. The session generation makes a new session of the same user a different key.
std::optional<SupportSessionKey> SupportSessionKey::of(const AuthProvider *auth, bool root)
{
    if (!auth || auth->userIdText().isEmpty() || !auth->isAuthenticated() || auth->isLocked())
        return std::nullopt;
    if (root && !AppPermissions::isRoot(AppPermissions::parseRole(auth->userTypeText())))
        return std::nullopt;
    return SupportSessionKey{auth->userIdText(), auth->userTypeText(), auth->sessionGeneration()};
}

namespace {

// The order fixes the filter's indexes: entry 0 of the selector means no filter, so a status at
// position i here is at i + 1 there.
const QStringList kStatuses = {QStringLiteral("open"), QStringLiteral("in_progress"), QStringLiteral("resolved"),
                               QStringLiteral("rejected")};
// These actions take their choices from the notes sent with the staff tools. The list sets the
// button order and is also the whitelist of actionChoices().
const QStringList kNoteActions = {QStringLiteral("reply"), QStringLiteral("escalate"), QStringLiteral("resolve"),
                                  QStringLiteral("reject")};

QString text(const OrderedJson &object, QStringView key)
{
    return object.value(key).toString();
}

// An integer of the answer, or none.
std::optional<qint64> integer(const OrderedJson &value)
{
    // Numbers are parsed from their text, so large values lose no digits. Text such as 2.5 or a
    // value beyond 64 bits gives none instead of a rounded number.
    if (!value.isNumber())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.numberText().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString scalarOrDash(const OrderedJson &value)
{
    return value.isNumber() || value.isString() ? value.scalarText() : QStringLiteral("—");
}

// JSON indented by two spaces, members in the order received and numbers
// as their text.
void writeIndented(const OrderedJson &value, int depth, QByteArray &out)
{
    // Children are indented one level deeper than the closing bracket: at depth 1, four spaces for
    // the members and two for the bracket. Empty arrays and objects take the last branch and stay
    // on one line.
    const QByteArray inner(2 * (depth + 1), ' ');
    const QByteArray outer(2 * depth, ' ');
    if (value.isArray() && !value.elements().empty()) {
        out += "[\n";
        for (size_t i = 0; i < value.elements().size(); ++i) {
            out += inner;
            writeIndented(value.elements()[i], depth + 1, out);
            out += i + 1 < value.elements().size() ? ",\n" : "\n";
        }
        out += outer + "]";
    } else if (value.isObject() && !value.members().empty()) {
        out += "{\n";
        for (size_t i = 0; i < value.members().size(); ++i) {
            const auto &member = value.members()[i];
            // The name is serialized as a JSON string of its own, which adds the quotes and any
            // escapes it needs.
            out += inner + OrderedJson(member.first).serialize() + ": ";
            writeIndented(member.second, depth + 1, out);
            out += i + 1 < value.members().size() ? ",\n" : "\n";
        }
        out += outer + "}";
    } else {
        out += value.serialize();
    }
}

} // namespace

TransactionSupportScreenState::TransactionSupportScreenState(QObject *parent)
    : TransactionSupportScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                                    WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

TransactionSupportScreenState::TransactionSupportScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent), auth_(auth), client_(client)
{
    // Both signals lead to rebuild(), which returns early when the key is unchanged, so unrelated
    // changes of the provider cost no reload.
    if (auth_) {
        connect(auth_, &AuthProvider::changed, this, &TransactionSupportScreenState::rebuild);
        connect(auth_, &AuthProvider::sessionGenerationChanged, this, &TransactionSupportScreenState::rebuild);
    }
    // The route's values are set just after creation: the first body is
    // built once they are in.
    QMetaObject::invokeMethod(this, [this] {
        // Until this runs, rebuild() returns at once and the setters only store their values.
        // Having this object as context makes Qt drop the call if the screen is destroyed first.
        completed_ = true;
        rebuild();
    }, Qt::QueuedConnection);
}

TransactionSupportScreenState::~TransactionSupportScreenState() = default;

void TransactionSupportScreenState::setRootMode(bool root)
{
    if (root_ == root)
        return;
    root_ = root;
    // Forgetting the loaded key forces the rebuild: the session is usually the same here, and
    // rebuild() would otherwise keep the body of the other variant.
    body_.reset();
    rebuild();
}

void TransactionSupportScreenState::setDossier(const QString &dossier)
{
    if (dossier_ == dossier)
        return;
    dossier_ = dossier;
    // As in setRootMode(), the key alone would not reveal the change, since it does not contain
    // the ticket id.
    body_.reset();
    rebuild();
}

// A new body whenever the session key, the ticket or the variant changed:
// everything of the old one is dropped and the new one loads.
void TransactionSupportScreenState::rebuild()
{
    if (!completed_)
        return;
    const std::optional<SupportSessionKey> key = SupportSessionKey::of(auth_, root_);
    if (key && body_ && *key == *body_)
        return;
    // Without a session an already empty screen stays as it is. The generation test lets the very
    // first pass through, so the views are told once even when nobody is signed in.
    if (!key && !body_ && bodyGeneration_ > 0)
        return;
    // Every coroutine still awaiting compares this number and will discard its answer. Such a
    // coroutine returns without clearing its flags, which is why loading_, busy_ and auditLoading_
    // are set anew below.
    ++bodyGeneration_;
    body_ = key;
    ticket_.reset();
    tools_.reset();
    rows_.clear();
    nextOffset_.reset();
    statusFilter_.reset();
    error_.reset();
    // Set before changed() is emitted, so that emptyText() does not claim an empty list while the
    // first request is about to start.
    loading_ = key.has_value();
    busy_ = false;
    ++auditGeneration_;
    auditLoading_ = false;
    auditError_.clear();
    auditPage_.reset();
    auditNextOffset_.reset();
    Q_EMIT changed();
    Q_EMIT auditChanged();
    if (key) {
        // The task starts running at once and finishes by itself after the handle is dropped; its
        // result arrives through changed().
        QCoro::Task<> first = load(false);
        Q_UNUSED(first);
    }
}

bool TransactionSupportScreenState::stillCurrent() const
{
    // body_ is tested first because two absent keys would compare equal and make a signed-out
    // screen look current.
    return body_ && SupportSessionKey::of(auth_, root_) == body_;
}

QString TransactionSupportScreenState::title() const
{
    return root_ ? QStringLiteral("Dossiers d’assistance") : QStringLiteral("Mes dossiers d’assistance");
}

QString TransactionSupportScreenState::statusLabelOf(const QString &status)
{
    if (status == u"open")
        return QStringLiteral("Ouvert");
    if (status == u"in_progress")
        return QStringLiteral("En cours");
    if (status == u"resolved")
        return QStringLiteral("Résolu");
    if (status == u"rejected")
        return QStringLiteral("Rejeté");
    // A status unknown to this build gets a neutral label, so a new one from the service does not
    // leave the row blank.
    return QStringLiteral("À vérifier");
}

QString TransactionSupportScreenState::historyLabelOf(const QString &action)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("created"), QStringLiteral("Dossier ouvert")},
        {QStringLiteral("assigned"), QStringLiteral("Dossier assigné")},
        {QStringLiteral("replied"), QStringLiteral("Réponse de l’assistance")},
        {QStringLiteral("escalated"), QStringLiteral("Dossier escaladé")},
        {QStringLiteral("resolved"), QStringLiteral("Dossier résolu")},
        {QStringLiteral("rejected"), QStringLiteral("Dossier rejeté")},
    };
    return labels.value(action, QStringLiteral("Mise à jour"));
}

QString TransactionSupportScreenState::actionLabelOf(const QString &action)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("assign"), QStringLiteral("Assigner")},   {QStringLiteral("reply"), QStringLiteral("Répondre")},
        {QStringLiteral("escalate"), QStringLiteral("Escalader")}, {QStringLiteral("resolve"), QStringLiteral("Résoudre")},
        {QStringLiteral("reject"), QStringLiteral("Rejeter")},
    };
    return labels.value(action);
}

QString TransactionSupportScreenState::priorityLabelOf(const OrderedJson &priority)
{
    const std::optional<qint64> n = integer(priority);
    // Only 2 and 3 have a label. Any other number, or a value that is not an integer, gives an
    // empty text; an absent optional never equals a number.
    if (n == 3)
        return QStringLiteral("Escaladé");
    if (n == 2)
        return QStringLiteral("Prioritaire");
    return QString();
}

QString TransactionSupportScreenState::timeText(const OrderedJson &value)
{
    if (!value.isString())
        return QStringLiteral("—");
    // The service writes its times in UTC without zone; they are shown in
    // business time, as history shows its own.
    const QDateTime at = Formatter::readServiceTime(value.toString(), Formatter::ZonelessTime::utc);
    if (!at.isValid())
        return QStringLiteral("—");
    return Formatter::formatKinshasa(at, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QVariantList TransactionSupportScreenState::rows() const
{
    QVariantList out;
    for (const OrderedJson &row : rows_) {
        const QString id = text(row, u"public_id");
        out.append(QVariantMap{
            {QStringLiteral("ticketId"), id},
            {QStringLiteral("title"), id},
            {QStringLiteral("subtitle"), statusLabelOf(text(row, u"status")) + QStringLiteral(" · ")
                                             + text(row, u"category_label") + QLatin1Char('\n')
                                             + timeText(row.value(u"created_at"))},
            {QStringLiteral("priority"), root_ ? priorityLabelOf(row.value(u"priority")) : QString()},
        });
    }
    return out;
}

QString TransactionSupportScreenState::emptyText() const
{
    // The text appears only after a load that succeeded with no rows: during loading or after an
    // error an empty list proves nothing.
    if (!rows_.empty() || loading_ || error_)
        return QString();
    return root_ ? QStringLiteral("Aucun dossier dans cette file.")
                 : QStringLiteral("Ouvrez un dossier depuis le détail d’une transaction.");
}

QStringList TransactionSupportScreenState::metricsLines() const
{
    if (!root_ || !tools_)
        return {};
    const OrderedJson metrics = tools_->value(u"metrics");
    if (!metrics.isObject())
        return {};
    // A missing figure becomes a dash while a zero stays 0. With answered 8, received 10 and an
    // average of 15, the first line reads "8 réponses sur 10 dossiers · 15 min en moyenne (temps
    // écoulé)".
    const OrderedJson average = metrics.value(u"avg_reply_minutes");
    return {scalarOrDash(metrics.value(u"answered")) + QStringLiteral(" réponses sur ")
                + scalarOrDash(metrics.value(u"received")) + QStringLiteral(" dossiers · ") + scalarOrDash(average)
                + QStringLiteral(" min en moyenne (temps écoulé)"),
            scalarOrDash(metrics.value(u"resolved_in_48h")) + QStringLiteral(" sur ")
                + scalarOrDash(metrics.value(u"resolved")) + QStringLiteral(" dossiers résolus sous 48 heures")};
}

QVariantList TransactionSupportScreenState::statusChoices() const
{
    QVariantList out{QVariantMap{{QStringLiteral("label"), QStringLiteral("Dossiers en cours")},
                                 {QStringLiteral("value"), QString()}}};
    for (const QString &status : kStatuses)
        out.append(QVariantMap{{QStringLiteral("label"), statusLabelOf(status)}, {QStringLiteral("value"), status}});
    return out;
}

int TransactionSupportScreenState::statusIndex() const
{
    // The shift by one makes room for the unfiltered entry: "resolved" is at 2 in kStatuses and
    // gives 3, no filter gives 0.
    return statusFilter_ ? int(kStatuses.indexOf(*statusFilter_)) + 1 : 0;
}

QString TransactionSupportScreenState::ticketId() const
{
    return ticket_ ? text(*ticket_, u"public_id") : QString();
}

QString TransactionSupportScreenState::statusLabel() const
{
    return ticket_ ? statusLabelOf(text(*ticket_, u"status")) : QString();
}

QString TransactionSupportScreenState::categoryLabel() const
{
    return ticket_ ? text(*ticket_, u"category_label") : QString();
}

QStringList TransactionSupportScreenState::financialLines() const
{
    if (!ticket_)
        return {};
    const OrderedJson reference = ticket_->value(u"transaction_reference");
    // A null reference replaces all three lines with one explanation, so no amount or date is
    // shown without its transaction.
    if (reference.isNull())
        return {QStringLiteral("Le détail financier dépend de votre accès au compte concerné.")};
    return {QStringLiteral("Transaction · ") + reference.scalarText(),
            financialMoneyText(ticket_->value(u"amount").scalarText(), text(*ticket_, u"currency")),
            timeText(ticket_->value(u"transaction_at"))};
}

QVariantList TransactionSupportScreenState::historyRows() const
{
    QVariantList out;
    if (!ticket_)
        return out;
    const OrderedJson history = ticket_->value(u"history");
    for (const OrderedJson &event : history.elements()) {
        // Events that are not objects are skipped, and a message is added on a second line only
        // when it is text.
        if (!event.isObject())
            continue;
        QString subtitle = timeText(event.value(u"created_at"));
        const OrderedJson message = event.value(u"message");
        if (message.isString())
            subtitle += QLatin1Char('\n') + message.toString();
        out.append(QVariantMap{{QStringLiteral("title"), historyLabelOf(text(event, u"action"))},
                               {QStringLiteral("subtitle"), subtitle}});
    }
    return out;
}

bool TransactionSupportScreenState::showStaffActions() const
{
    if (!root_ || !ticket_)
        return false;
    const QString status = text(*ticket_, u"status");
    // A resolved or rejected ticket offers no staff action, nor does one whose status is unknown.
    return status == u"open" || status == u"in_progress";
}

// Maps user ids to labels from the staff tools. An entry without a text id is left out, one
// without a text label shows its id, and a repeated id keeps the last label. The map is ordered by
// id, and so are the choices for assigning.
QVariantMap TransactionSupportScreenState::memberMap() const
{
    QVariantMap members;
    if (!tools_)
        return members;
    const OrderedJson list = tools_->value(u"members");
    for (const OrderedJson &member : list.elements()) {
        const OrderedJson id = member.value(u"user_id");
        if (!id.isString())
            continue;
        const OrderedJson label = member.value(u"label");
        members.insert(id.toString(), label.isString() ? label.toString() : id.toString());
    }
    return members;
}

QString TransactionSupportScreenState::assigneeText() const
{
    if (!ticket_)
        return QString();
    const OrderedJson assigned = ticket_->value(u"assigned_to");
    if (assigned.isNull())
        return QStringLiteral("Sans responsable");
    const QVariantMap members = memberMap();
    const QString id = assigned.scalarText();
    // An assignee who is not in the member list, or any assignee while the tools have not arrived,
    // is shown as unavailable and not by a raw id.
    return QStringLiteral("Responsable · ")
           + (members.contains(id) ? members.value(id).toString() : QStringLiteral("Indisponible"));
}

QVariantList TransactionSupportScreenState::staffButtons() const
{
    QVariantList out;
    if (!showStaffActions())
        return out;
    const bool idle = !loading_ && !busy_;
    // Assigning is listed for every open or running ticket, but stays disabled until there are
    // members to choose from.
    out.append(QVariantMap{{QStringLiteral("action"), QStringLiteral("assign")},
                           {QStringLiteral("label"), actionLabelOf(QStringLiteral("assign"))},
                           {QStringLiteral("enabled"), idle && !memberMap().isEmpty()}});
    const OrderedJson assigned = ticket_->value(u"assigned_to");
    // The remaining actions are listed only when the ticket is assigned to the acting user; an
    // unassigned ticket has no text here and stops as well.
    if (!assigned.isString() || assigned.toString() != actor())
        return out;
    for (const QString &action : kNoteActions)
        out.append(QVariantMap{{QStringLiteral("action"), action},
                               {QStringLiteral("label"), actionLabelOf(action)},
                               {QStringLiteral("enabled"), idle && !actionChoices(action).isEmpty()}});
    return out;
}

QVariantList TransactionSupportScreenState::actionChoices(const QString &action) const
{
    QVariantList out;
    // Assigning offers the members, with the user id as code. The other actions offer the notes
    // filed under their own name. runAction() checks against this same list, so what is offered
    // and what is accepted cannot differ.
    if (action == u"assign") {
        const QVariantMap members = memberMap();
        for (auto it = members.cbegin(); it != members.cend(); ++it)
            out.append(QVariantMap{{QStringLiteral("code"), it.key()}, {QStringLiteral("label"), it.value()}});
        return out;
    }
    if (!tools_ || !kNoteActions.contains(action))
        return out;
    const OrderedJson notes = tools_->value(u"notes").value(action);
    if (!notes.isObject())
        return out;
    for (const OrderedJson::Member &note : notes.members())
        out.append(QVariantMap{{QStringLiteral("code"), note.first}, {QStringLiteral("label"), note.second.scalarText()}});
    return out;
}

QString TransactionSupportScreenState::ticketRoute(const QString &ticketId) const
{
    const QString path = root_ ? QStringLiteral("/root/support-tickets") : QStringLiteral("/support-tickets");
    // The id is percent-encoded so that it stays one query value: "A&1" becomes "A%261" and does
    // not start a second parameter.
    return path + QStringLiteral("?dossier=") + QString::fromLatin1(QUrl::toPercentEncoding(ticketId));
}

void TransactionSupportScreenState::reload()
{
    // Not while an action runs: its answer replaces the ticket, and a load started beside it could
    // put back the earlier state.
    if (loading_ || busy_ || !body_)
        return;
    QCoro::Task<> task = load(false);
    Q_UNUSED(task);
}

void TransactionSupportScreenState::loadNextPage()
{
    // nextOffset_ is absent once the service announced no further page, which ends the paging;
    // testing loading_ keeps the same page from being requested twice.
    if (loading_ || !body_ || !nextOffset_ || detailMode())
        return;
    QCoro::Task<> task = load(true);
    Q_UNUSED(task);
}

void TransactionSupportScreenState::chooseStatus(int index)
{
    // The upper bound is included because of the unfiltered entry: with four statuses the valid
    // indexes are 0 to 4, and 4 selects kStatuses.at(3).
    if (loading_ || !body_ || !root_ || index < 0 || index > kStatuses.size())
        return;
    statusFilter_ = index == 0 ? std::nullopt : std::optional<QString>(kStatuses.at(index - 1));
    // The rows of the old filter go at once, so they are not shown under the new one, even if the
    // load fails.
    rows_.clear();
    nextOffset_.reset();
    QCoro::Task<> task = load(false);
    Q_UNUSED(task);
}

void TransactionSupportScreenState::act(const QString &action, const QString &code)
{
    QCoro::Task<> task = runAction(action, code);
    Q_UNUSED(task);
}

QCoro::Task<> TransactionSupportScreenState::load(bool append)
{
    if (!body_ || !client_)
        co_return;
    QPointer<TransactionSupportScreenState> self(this);
    const qint64 generation = bodyGeneration_;
    // The lambda holds the guarded pointer and tests it before any member, so it may be called
    // after the screen is gone. It also compares the session directly.
    const auto current = [self, generation] {
        return self && self->bodyGeneration_ == generation && self->stillCurrent();
    };
    loading_ = true;
    error_.reset();
    Q_EMIT changed();

    // The service and the arguments are locals of the coroutine, so they outlive the awaits
    // whatever happens to the screen's own members.
    const TransactionSupportService service(*client_);
    const QString actorId = actor();
    const bool root = root_;
    const QString id = dossier_;
    const bool detail = !id.isEmpty();
    // A first load or a reload starts at 0; an appended page starts where the last answer said,
    // for instance at 20 after a next_offset of 20.
    const qint64 offset = append && nextOffset_ ? *nextOffset_ : 0;
    const std::optional<QString> status = statusFilter_;
    std::exception_ptr failure;
    std::optional<OrderedJson> main;
    std::optional<OrderedJson> tools;
    try {
        // The requests go out together; any failure fails the whole load.
        std::optional<QCoro::Task<OrderedJson>> mainTask;
        if (detail)
            mainTask.emplace(service.detail(actorId, id, root));
        else
            mainTask.emplace(service.list(actorId, offset, root, status));
        std::optional<QCoro::Task<OrderedJson>> toolsTask;
        if (root)
            toolsTask.emplace(service.tools(actorId));
        // A failure here is only stored, so that the tools request, already under way, is still
        // awaited before the outcome is decided.
        try {
            main = co_await std::move(*mainTask);
        } catch (...) {
            failure = std::current_exception();
        }
        if (toolsTask) {
            try {
                tools = co_await std::move(*toolsTask);
            } catch (...) {
                // The error of the main request takes precedence; that of the tools is reported
                // only when the main one succeeded.
                if (!failure)
                    failure = std::current_exception();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current())
        co_return;
    if (failure) {
        // Rows, ticket and nextOffset_ stay untouched on failure, so a failed page can be
        // requested again from the same offset.
        error_ = TransactionSupportService::error(failure);
    } else {
        if (detail) {
            ticket_ = *main;
        } else {
            // The old rows are cleared only now, with the new ones in hand: a reload keeps the
            // list visible while it waits.
            if (!append)
                rows_.clear();
            const OrderedJson tickets = main->value(u"tickets");
            for (const OrderedJson &row : tickets.elements())
                if (row.isObject())
                    rows_.push_back(row);
            // A null or otherwise non-integer next_offset clears the value, and loadNextPage()
            // then does nothing.
            nextOffset_ = integer(main->value(u"next_offset"));
        }
        if (tools)
            tools_ = *tools;
    }
    loading_ = false;
    Q_EMIT changed();
}

QCoro::Task<> TransactionSupportScreenState::runAction(QString action, QString code)
{
    if (busy_ || !stillCurrent() || !ticket_ || !client_ || code.isEmpty())
        co_return;
    bool known = false;
    // The code must be among the choices offered at this moment. An unknown action has no choices,
    // so it ends here too, before anything is sent.
    for (const QVariant &choice : actionChoices(action))
        known = known || choice.toMap().value(QStringLiteral("code")).toString() == code;
    if (!known)
        co_return;
    QPointer<TransactionSupportScreenState> self(this);
    const qint64 generation = bodyGeneration_;
    // busy_ is set before the await, so a second call finds it set and returns; staffButtons()
    // disables the buttons by the same flag.
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    const TransactionSupportService service(*client_);
    const QString actorId = actor();
    const QString ticketId = text(*ticket_, u"public_id");
    // The revision of the ticket on display goes with the action, or 0 if the ticket carries no
    // integer there.
    const qint64 revision = integer(ticket_->value(u"revision")).value_or(0);
    std::exception_ptr failure;
    std::optional<OrderedJson> updated;
    try {
        updated = co_await service.act(actorId, ticketId, revision, action, code);
    } catch (...) {
        failure = std::current_exception();
    }
    // When the body was rebuilt meanwhile, the answer belongs to a ticket no longer held, and
    // rebuild() has already reset busy_.
    if (!self || self->bodyGeneration_ != generation || !self->stillCurrent())
        co_return;
    // A failure keeps the ticket as it was. A success replaces it whole, so status, history and
    // buttons follow the service's answer.
    if (failure)
        error_ = TransactionSupportService::error(failure);
    else
        ticket_ = *updated;
    busy_ = false;
    Q_EMIT changed();
}

QString TransactionSupportScreenState::auditCountText() const
{
    if (!auditPage_)
        return QString();
    qsizetype count = 0;
    const OrderedJson events = auditPage_->value(u"events");
    // Only objects are counted, each adding 1: three events of which one is null give 2.
    for (const OrderedJson &event : events.elements())
        count += event.isObject();
    return QString::number(count) + QStringLiteral(" entrées dans cette page");
}

void TransactionSupportScreenState::openAudit()
{
    QCoro::Task<> task = loadAudit(0);
    Q_UNUSED(task);
}

void TransactionSupportScreenState::auditNextPage()
{
    if (!auditNextOffset_ || auditLoading_)
        return;
    QCoro::Task<> task = loadAudit(*auditNextOffset_);
    Q_UNUSED(task);
}

QString TransactionSupportScreenState::auditPageJson() const
{
    if (!auditPage_)
        return QString();
    // The whole events array is written, while auditCountText() skips entries that are not
    // objects.
    QByteArray out;
    writeIndented(auditPage_->value(u"events"), 0, out);
    return QString::fromUtf8(out);
}

bool TransactionSupportScreenState::copyAuditPage()
{
    if (!auditPage_ || !stillCurrent())
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(auditPageJson());
    // The session is tested before and after the copy; true means that it was still the same once
    // the text was on the clipboard.
    return stillCurrent();
}

QCoro::Task<> TransactionSupportScreenState::loadAudit(qint64 offset)
{
    // Counted before any test, so each call outdates the one before: if two pages are requested in
    // quick succession, only the last answer is shown.
    const qint64 generation = ++auditGeneration_;
    auditPage_.reset();
    auditNextOffset_.reset();
    auditError_.clear();
    // A superseded load returns without clearing the flag. Without this line it would stay set
    // when the checks below refuse the new one.
    auditLoading_ = false;
    if (!body_ || !root_ || !client_ || !stillCurrent()) {
        // The page has been cleared above, so the views must be told even though nothing is
        // requested.
        Q_EMIT auditChanged();
        co_return;
    }
    QPointer<TransactionSupportScreenState> self(this);
    const qint64 bodyGeneration = bodyGeneration_;
    auditLoading_ = true;
    Q_EMIT auditChanged();
    const TransactionSupportService service(*client_);
    const QString actorId = actor();
    std::exception_ptr failure;
    std::optional<OrderedJson> page;
    try {
        page = co_await service.audit(actorId, offset);
    } catch (...) {
        failure = std::current_exception();
    }
    // Two counters are compared: one moves with each audit request, the other when the session,
    // ticket or variant changes.
    if (!self || self->auditGeneration_ != generation || self->bodyGeneration_ != bodyGeneration
        || !self->stillCurrent())
        co_return;
    auditLoading_ = false;
    if (failure) {
        auditError_ = TransactionSupportService::error(failure);
    } else {
        // The offset is read before the page is moved away on the next line; afterwards page could
        // no longer be relied on for it.
        auditNextOffset_ = integer(page->value(u"next_offset"));
        auditPage_ = std::move(page);
    }
    Q_EMIT auditChanged();
}
