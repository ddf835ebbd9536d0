/*
 * Reads one staff record and its activity report for a root session and turns both into display
 * values. The constructor fixes the viewer and epoch, the setters bring the address, and start()
 * launches both reads once usable() holds. Each read takes a new generation number, drops its old
 * result, waits for the service, checks the answer and stores it only if it is still the latest
 * and the session holds. Getters compute from the stored record and report at each call. Proposals
 * leave through prepareEditor(), which hands copies to the editor, and their outcome returns
 * through proposalFinished().
 */
#include "root_personnel_detail_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/wallet/wallet_service.h"
#include "personnel_rules.h"
#include "root_personnel_assignment_editor_state.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QDateTime>
#include <QLocale>

using namespace PersonnelRules;

namespace {

QString mediumDate(const QDate &date)
{
    return QLocale(QLocale::French, QLocale::DemocraticRepublicOfCongo).toString(date, QStringLiteral("d MMMM yyyy"));
}

QVariantMap dayParts(const QDate &date)
{
    return {{QStringLiteral("year"), date.year()}, {QStringLiteral("month"), date.month()}, {QStringLiteral("day"), date.day()}};
}

// Keeps the first ten characters, so "2024-03-04T00:00:00" gives 4 March 2024. Text that is no ISO
// date gives an invalid QDate, which the caller has to test.
QDate dateOf(const QString &text)
{
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day;
}

} // namespace

// Viewer and epoch are captured here once and not refreshed: usable() compares the live session
// with them. Without an app there is no service, so usable() stays false and nothing is read.
RootPersonnelDetailState::RootPersonnelDetailState(QObject *parent)
    : QObject(parent)
{
    WalletApp *app = WalletApp::current();
    root_ = RootProvider::current();
    auth_ = app ? app->authProvider() : nullptr;
    viewer_ = auth_ ? auth_->userIdText() : QString();
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    if (app)
        service_ = std::make_shared<WalletService>(app->client(), false);
    // Session moves are passed on as changed(), since usable() is computed and QML would otherwise
    // keep its old value.
    if (root_)
        root_->listen(this, [this] { Q_EMIT changed(); });
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &RootPersonnelDetailState::changed);
}

RootPersonnelDetailState::~RootPersonnelDetailState()
{
    // From here an unfinished read no longer matches its number, even before its QPointer is
    // cleared by the QObject destructor.
    ++readGeneration_;
    ++activityGeneration_;
}

// Anything that is not an integer from 1 to 1000 leaves the number empty, which makes the address
// invalid: 0 and 1001 both end as no number.
void RootPersonnelDetailState::setStaffNumber(const QVariant &value)
{
    std::optional<int> number;
    bool ok = false;
    const int read = value.toInt(&ok);
    if (value.isValid() && !value.isNull() && ok && read >= 1 && read <= 1000)
        number = read;
    // Two empty values compare equal, so one refused value after another emits nothing.
    if (number == staffNumber_)
        return;
    staffNumber_ = number;
    Q_EMIT changed();
    start();
}

void RootPersonnelDetailState::setUserId(const QString &id)
{
    if (id == userId_)
        return;
    userId_ = id;
    Q_EMIT changed();
    start();
}

// The gate of every read and of the editor. As it includes addressValid(), code that has passed it
// may dereference staffNumber_.
bool RootPersonnelDetailState::usable() const
{
    return addressValid() && root_ && service_ && hasSession(auth_, viewer_) && root_->isCurrent(epoch_);
}

// The first read once the address is whole (both route values are set
// one after the other).
void RootPersonnelDetailState::start()
{
    if (started_ || !usable())
        return;
    // Set before the reads so that the setter called second, or a later one, does not launch them
    // again.
    started_ = true;
    reload();
    reloadActivity();
}

// Starts the coroutine and drops its task without waiting; the outcome arrives through the
// signals.
void RootPersonnelDetailState::reload()
{
    QCoro::Task<void> running = doRead();
    Q_UNUSED(running);
}

// Returns the "person" object alone, not the whole answer. A missing person, a non-text id or an
// unreadable staff number throws just like a different identity.
OrderedJson RootPersonnelDetailState::checkedPerson(const OrderedJson &answer, const QString &userId, int number)
{
    const OrderedJson *person = answer.isObject() ? answer.find(u"person") : nullptr;
    const OrderedJson *id = person && person->isObject() ? person->find(u"user_id") : nullptr;
    // The id exactly as the address has it: surrounding spaces are another id.
    if (!id || !id->isString() || id->scalarText() != userId
        || staffNumber(person->find(u"user_number")) != std::optional<int>(number))
        throw WalletDataFormatError(otherIdentity);
    return *person;
}

QCoro::Task<void> RootPersonnelDetailState::doRead()
{
    if (!usable())
        co_return;
    // With two quick reloads the first read holds 1 and the second 2; when the first answer comes,
    // 1 no longer equals 2 and it is dropped.
    const qint64 generation = ++readGeneration_;
    QPointer<RootPersonnelDetailState> self(this);
    loading_ = true;
    error_.clear();
    // The old record goes before the wait, so prepareEditor() refuses to open on it while a new
    // one is being read.
    person_.reset();
    Q_EMIT changed();
    Q_EMIT recordChanged();
    // The local pointer keeps the service alive through the wait even if this object is destroyed
    // meanwhile.
    std::shared_ptr<WalletService> service = service_;
    // The answer is checked against the address as it was asked for, not as it may stand after the
    // wait.
    const QString id = userId_;
    const int number = *staffNumber_;
    std::optional<OrderedJson> read;
    QString failure;
    try {
        OrderedJson answer = co_await service->rootPersonnelPerson(viewer_, id);
        read = checkedPerson(answer, id, number);
    } catch (...) {
        // Catches a failed call and a failed check alike, so both end as text in error_ with no
        // record.
        failure = errorText(std::current_exception());
    }
    // `self` must be tested first: the members may be gone after the wait. A superseded read
    // leaves the loading flag alone, as it now belongs to the newer one.
    if (!self || generation != readGeneration_ || !usable())
        co_return;
    loading_ = false;
    person_ = read;
    error_ = failure;
    Q_EMIT changed();
    Q_EMIT recordChanged();
}

QVariantMap RootPersonnelDetailState::identity() const
{
    if (!person_ || !staffNumber_)
        return {};
    const OrderedJson &person = *person_;
    const auto orUnavailable = [](const QString &label) { return label.isEmpty() ? QStringLiteral("Indisponible") : label; };
    return {{QStringLiteral("name"), name(person, *staffNumber_)},
            {QStringLiteral("email"), text(person, u"email")},
            {QStringLiteral("role"), QStringLiteral("Rôle actuel · ") + orUnavailable(roleLabel(text(person, u"user_type")))},
            {QStringLiteral("group"),
             QStringLiteral("Groupe de la grille · ") + orUnavailable(slotGroupLabel(text(person, u"slot_group")))},
            {QStringLiteral("status"), QStringLiteral("Statut · ") + orUnavailable(statusLabel(text(person, u"status")))}};
}

// An empty list when there is no record or no array of assignments. Positions in this list are the
// indexes that prepareEditor() takes.
QVariantList RootPersonnelDetailState::assignments() const
{
    QVariantList list;
    const OrderedJson *rows = person_ ? person_->find(u"assignments") : nullptr;
    if (!rows || !rows->isArray())
        return list;
    for (const OrderedJson &row : rows->elements()) {
        if (!row.isObject())
            continue;
        const QString status = statusLabel(text(row, u"status"));
        const QString scope = text(row, u"scope");
        // A missing or non-boolean flag counts as inactive.
        const bool isActive = row.find(u"is_active") && row.find(u"is_active")->isBool() && row.find(u"is_active")->toBool();
        // The owner of a cabine and rows without an entity id get no button. An active bank row of
        // an identity whose scope is "cabine" can still be deactivated, while the same row
        // inactive offers nothing.
        const bool proposable = (scope == u"bank" || scope == u"cabine")
            && !(scope == u"cabine" && text(row, u"role") == u"owner") && !text(row, u"entity_id").isEmpty()
            && (isActive || manageable(row));
        const QString action = !proposable          ? QString()
            : manageable(row) ? QStringLiteral("Gérer cette affectation")
                              : QStringLiteral("Proposer la désactivation");
        list.append(QVariantMap{{QStringLiteral("action"), action},
                                {QStringLiteral("scope"), scope},
                                {QStringLiteral("entity"), text(row, u"entity_name")},
                                {QStringLiteral("branch"), text(row, u"branch_name")},
                                {QStringLiteral("function"), assignmentLabel(text(row, u"role"))},
                                {QStringLiteral("status"), status.isEmpty() ? QStringLiteral("Statut indisponible") : status}});
    }
    return list;
}

QString RootPersonnelDetailState::proposalScope() const
{
    return person_ ? structureScope(text(*person_, u"user_type")) : QString();
}

bool RootPersonnelDetailState::identityActive() const
{
    return person_ && text(*person_, u"status") == u"active";
}

// Full management needs an active identity whose role leads to the same scope as the row. The
// scope must be non-empty, or a row without scope would match an identity that has none.
bool RootPersonnelDetailState::manageable(const OrderedJson &assignment) const
{
    const QString scope = proposalScope();
    return identityActive() && !scope.isEmpty() && text(assignment, u"scope") == scope;
}

// With the rows [object, 5, object], index 1 gives the third row. The pointer leads into person_
// and is valid only until the record is cleared or replaced.
const OrderedJson *RootPersonnelDetailState::assignmentAt(int index) const
{
    const OrderedJson *rows = person_ ? person_->find(u"assignments") : nullptr;
    if (!rows || !rows->isArray() || index < 0)
        return nullptr;
    // The positions of `assignments`, which skips what is not an object.
    int position = 0;
    for (const OrderedJson &row : rows->elements()) {
        if (!row.isObject())
            continue;
        if (position++ == index)
            return &row;
    }
    return nullptr;
}

// Returns false and leaves the editor untouched when the session, record or scope does not fit. A
// negative index means a new assignment.
bool RootPersonnelDetailState::prepareEditor(RootPersonnelAssignmentEditorState *editor, const QString &scope, int index)
{
    if (!editor || !usable() || !person_ || !staffNumber_ || (scope != u"bank" && scope != u"cabine"))
        return false;
    const OrderedJson *current = index >= 0 ? assignmentAt(index) : nullptr;
    // An index with no row, or with a row of the other scope, is refused rather than treated as a
    // new assignment.
    if (index >= 0 && (!current || text(*current, u"scope") != scope))
        return false;
    RootPersonnelAssignmentEditorState::Inputs in;
    // The page's own viewer and epoch are passed, not the live ones, so page and editor expire
    // together.
    in.viewer = viewer_;
    in.epoch = epoch_;
    in.userId = userId_;
    in.userType = text(*person_, u"user_type");
    in.identityLabel = QStringLiteral("N°") + QString::number(*staffNumber_) + QStringLiteral(" · ") + name(*person_, *staffNumber_);
    in.scope = scope;
    in.identityActive = identityActive();
    // Takes the entity ids of the scope from all its rows, active or not, the current one
    // included.
    if (const OrderedJson *rows = person_->find(u"assignments"); rows && rows->isArray())
        for (const OrderedJson &row : rows->elements())
            if (row.isObject() && text(row, u"scope") == scope && !text(row, u"entity_id").isEmpty())
                in.existingIds << text(row, u"entity_id");
    // A copy, because a reload would leave the pointer dangling.
    if (current)
        in.current = *current;
    editor->setup(std::move(in));
    return true;
}

void RootPersonnelDetailState::proposalFinished(bool heldForSecondRoot)
{
    if (!usable())
        return;
    notice_ = heldForSecondRoot ? QStringLiteral("Proposition en attente de la validation d’un autre Root.")
                                : QStringLiteral("Aucune modification nécessaire.");
    noticeHeld_ = heldForSecondRoot;
    Q_EMIT changed();
}

void RootPersonnelDetailState::dismissNotice()
{
    if (notice_.isEmpty())
        return;
    notice_.clear();
    noticeHeld_ = false;
    Q_EMIT changed();
}

// Kinshasa is one hour ahead of UTC all year, so a fixed 3600 seconds suffices whatever the
// computer's zone: 23:30 UTC on 31 December is already 1 January.
QDate RootPersonnelDetailState::kinshasaToday()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600).date();
}

QString RootPersonnelDetailState::dateText() const
{
    return date_ ? mediumDate(*date_) : QStringLiteral("Choisir une date");
}

// Unknown names are ignored and the chosen date is kept when the period changes.
void RootPersonnelDetailState::setPeriod(const QString &period)
{
    if (period == period_ || (period != u"day" && period != u"week" && period != u"month" && period != u"year"))
        return;
    period_ = period;
    Q_EMIT changed();
    reloadActivity();
}

QVariantMap RootPersonnelDetailState::initialDay() const
{
    return dayParts(date_.value_or(kinshasaToday()));
}

QVariantMap RootPersonnelDetailState::lastDay() const
{
    return dayParts(kinshasaToday());
}

void RootPersonnelDetailState::pickDay(int year, int month, int day)
{
    pickDate(QDate(year, month, day));
}

// Refuses impossible days such as 30 February, which QDate makes invalid, and days outside the
// range. Today is computed anew at each pick.
void RootPersonnelDetailState::pickDate(const QDate &date)
{
    if (!date.isValid() || date < QDate(2020, 1, 1) || date > kinshasaToday())
        return;
    date_ = date;
    Q_EMIT changed();
    reloadActivity();
}

void RootPersonnelDetailState::reloadActivity()
{
    QCoro::Task<void> running = doReadActivity();
    Q_UNUSED(running);
}

// Staff number, period and time zone must all match the request; otherwise the report is refused
// whole.
OrderedJson RootPersonnelDetailState::checkedReport(const OrderedJson &answer, int number, const QString &period)
{
    const OrderedJson *metrics = answer.isObject() ? answer.find(u"metrics") : nullptr;
    if (!metrics || !metrics->isArray() || staffNumber(answer.find(u"user_number")) != std::optional<int>(number)
        || text(answer, u"period") != period || text(answer, u"timezone") != u"Africa/Kinshasa")
        throw WalletDataFormatError(otherReport);
    return answer;
}

// Follows the same steps as doRead() but with its own generation, so reloading the activity does
// not cancel a record read, nor the reverse.
QCoro::Task<void> RootPersonnelDetailState::doReadActivity()
{
    if (!usable())
        co_return;
    const qint64 generation = ++activityGeneration_;
    QPointer<RootPersonnelDetailState> self(this);
    activityLoading_ = true;
    activityError_.clear();
    report_.reset();
    Q_EMIT changed();
    std::shared_ptr<WalletService> service = service_;
    const QString period = period_;
    const int number = *staffNumber_;
    std::optional<OrderedJson> read;
    QString failure;
    try {
        OrderedJson answer = co_await service->rootPersonnelActivity(viewer_, number, period, date_);
        read = checkedReport(answer, number, period);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || generation != activityGeneration_ || !usable())
        co_return;
    activityLoading_ = false;
    report_ = read;
    activityError_ = failure;
    Q_EMIT changed();
}

// The service's end day is exclusive, so one day is taken off: 2024-03-04 to 2024-03-11 reads "Du
// 4 mars 2024 au 10 mars 2024". Missing, invalid or reversed dates give an empty text.
QString RootPersonnelDetailState::rangeText() const
{
    if (!report_)
        return {};
    const QDate start = dateOf(text(*report_, u"start_date"));
    const QDate end = dateOf(text(*report_, u"end_date_exclusive"));
    if (!start.isValid() || !end.isValid() || end <= start)
        return {};
    return QStringLiteral("Du ") + mediumDate(start) + QStringLiteral(" au ") + mediumDate(end.addDays(-1));
}

// The count may come as a number or as text. A negative or unreadable one is treated as missing
// and gives the unavailable line, never a zero.
QStringList RootPersonnelDetailState::metricLines(const OrderedJson &metric)
{
    const QString availability = text(metric, u"availability");
    const OrderedJson *count = metric.find(u"count");
    std::optional<qint64> operations;
    if (count && count->isNumber()) {
        bool ok = false;
        const qint64 value = count->scalarText().toLongLong(&ok);
        if (ok && value >= 0)
            operations = value;
    } else if (count && count->isString()) {
        bool ok = false;
        const qint64 value = count->scalarText().trimmed().toLongLong(&ok);
        if (ok && value >= 0)
            operations = value;
    }
    if (availability != u"available" || !operations)
        return {availability == u"not_applicable" ? QStringLiteral("Hors périmètre de ce rôle.")
                                                  : QStringLiteral("Données indisponibles.")};
    // A count of 12 with an amount of "1500.50" in "USD" gives "12 opération(s)" and "1500,50
    // USD". Amounts stay text throughout, so no digit is lost to rounding.
    QStringList lines{QString::number(*operations) + QStringLiteral(" opération(s)")};
    if (const OrderedJson *amounts = metric.find(u"amounts_by_currency"); amounts && amounts->isArray())
        for (const OrderedJson &amount : amounts->elements())
            if (amount.isObject())
                lines << text(amount, u"amount").replace(u'.', u',') + u' ' + text(amount, u"currency");
    return lines;
}

QVariantList RootPersonnelDetailState::metrics() const
{
    QVariantList list;
    const OrderedJson *rows = report_ ? report_->find(u"metrics") : nullptr;
    if (!rows || !rows->isArray())
        return list;
    for (const OrderedJson &metric : rows->elements())
        if (metric.isObject())
            list.append(QVariantMap{{QStringLiteral("title"), text(metric, u"label")},
                                    {QStringLiteral("lines"), metricLines(metric)}});
    return list;
}
