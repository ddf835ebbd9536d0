/*
 * Holds the form that creates a ticketed event or a transport offer, checks it and sends it.
 * begin() ties the form to one user; the setters then store each change through edited(), which
 * withdraws the confirmation, and submit() validates, builds the body and hands it to the
 * coroutine doSubmit(), which ends in created() or a failure text. submitting_ marks a request
 * under way, while pending_ marks one whose outcome is not settled and outlives an unclear
 * failure, so the same request can be sent again. Times are kept as Kinshasa clock readings in
 * UTC-labelled values and shifted to true UTC only for sending and for comparing with now().
 */
#include "personal/ticketing/ticket_event_create_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "personal/ticketing/ticketing_service.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Kinshasa is one hour ahead of UTC all year, so a fixed shift is enough and no time zone data is
// needed.
constexpr qint64 kinshasaOffset = 3600;
constexpr qint64 defaultLengthSeconds = 3 * 3600;
const QString shownFormat = QStringLiteral("dd/MM/yyyy HH:mm");

// Cut to `limit` code points.
QString bounded(const QString &text, int limit)
{
    // Counting code points rather than UTF-16 units makes an emoji outside the basic plane count
    // once and keeps the cut from splitting its surrogate pair.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= limit)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), limit);
}

// The true UTC instant of a Kinshasa wall-clock value, as sent.
QString instantText(const QDateTime &wall)
{
    // A start shown as 14:00 is sent as 13:00:00Z. The Z is added by hand because the format
    // writes no zone.
    return wall.addSecs(-kinshasaOffset).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

// A whole number from 1 to 100 000, else none.
std::optional<int> capacityOf(const QString &text)
{
    // Six digits at most keep toInt() from overflowing; the range check below then refuses 0 and
    // anything from 100001 to 999999. "0500" is read as 500.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,6}")));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const int value = trimmed.toInt();
    if (value < 1 || value > 100000)
        return std::nullopt;
    return value;
}

} // namespace

// Takes the collaborators from the running application. Without a current WalletApp the accounts
// provider is null, which the other constructor accepts.
TicketEventCreateState::TicketEventCreateState(QObject *parent)
    : TicketEventCreateState(TicketingApp::auth(),
                             WalletApp::current()
                                 ? WalletApp::current()->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts)
                                 : nullptr,
                             TicketingApp::client(), parent)
{
}

// Each collaborator may be null: without auth current() stays false, without accounts no account
// is eligible, and without a client there is no service_ and submit() does nothing.
TicketEventCreateState::TicketEventCreateState(AuthProvider *auth, MoneyAccountsProvider *accounts, HttpClient *client,
                                               QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , accounts_(accounts)
{
    if (client)
        service_ = std::make_unique<TicketingService>(*client);
    if (auth)
        connect(auth, &AuthProvider::changed, this, &TicketEventCreateState::changed);
    if (accounts)
        connect(accounts, &MoneyAccountsProvider::changed, this, &TicketEventCreateState::changed);
    // The form starts with one empty category, and removeCategory() never takes the last one away.
    categories_.append(Category{});
    categoryRows_.setRows(categories());
    // Each changed() also rebuilds the category rows, so code that alters a category or its error
    // texts has to emit it for the rows to follow.
    connect(this, &TicketEventCreateState::changed, this, [this] { categoryRows_.setRows(categories()); });
    starts_ = now().addSecs(defaultStartSeconds);
    // Drops seconds and milliseconds, so the start is a whole minute like the values pick()
    // stores.
    starts_.setTime(QTime(starts_.time().hour(), starts_.time().minute()));
}

TicketEventCreateState::~TicketEventCreateState() = default;

QDateTime TicketEventCreateState::now() const
{
    return now_.value_or(QDateTime::currentDateTimeUtc());
}

// Fixes the clock that now() returns, in place of the system time, and computes the default start
// again, replacing a start already picked.
void TicketEventCreateState::setNow(const QDateTime &utc)
{
    now_ = utc.toUTC();
    starts_ = now_->addSecs(defaultStartSeconds);
    starts_.setTime(QTime(starts_.time().hour(), starts_.time().minute()));
    Q_EMIT changed();
}

void TicketEventCreateState::begin(const QString &actorId, bool transport)
{
    actorId_ = actorId;
    // Remembered with the user id so that current() also notices a change of user type during the
    // session.
    userType_ = auth_ ? auth_->userType() : std::nullopt;
    transport_ = transport;
    open_ = true;
    Q_EMIT changed();
}

void TicketEventCreateState::close()
{
    // An answer that arrives after this is dropped: doSubmit() tests open_ before it touches the
    // state or emits created().
    open_ = false;
}

// True only while the form is open and the session is unlocked and still belongs to the user and
// user type given to begin(). It is asked again after the network wait, since the session can
// change meanwhile.
bool TicketEventCreateState::current() const
{
    return open_ && auth_ && auth_->isAuthenticated() && !auth_->isLocked() && !actorId_.isEmpty()
        && auth_->userId().value_or(QString()) == actorId_ && auth_->userType() == userType_;
}

QString TicketEventCreateState::dialogTitle() const
{
    if (!current())
        return staleTitle;
    return transport_ ? QStringLiteral("Publier une offre de transport") : QStringLiteral("Créer un événement");
}

void TicketEventCreateState::edited()
{
    // A confirmation covers the values as they stood when it was given, so any edit requires a new
    // one before submit() goes on.
    confirmed_ = false;
    Q_EMIT changed();
}

void TicketEventCreateState::setTransportMode(const QString &mode)
{
    if (!fieldsEnabled() || mode == transportMode_ || (mode != u"single" && mode != u"subscription"))
        return;
    transportMode_ = mode;
    edited();
}

void TicketEventCreateState::setTitle(const QString &text)
{
    if (!fieldsEnabled() || text == title_)
        return;
    // The test above compares the uncut text, so typing past the limit still emits changed() even
    // when the cut title equals the stored one.
    title_ = bounded(text, 120);
    edited();
}

void TicketEventCreateState::setDescription(const QString &text)
{
    if (!fieldsEnabled() || text == description_)
        return;
    description_ = bounded(text, 2000);
    edited();
}

void TicketEventCreateState::setVenue(const QString &text)
{
    if (!fieldsEnabled() || text == venue_)
        return;
    venue_ = bounded(text, 180);
    edited();
}

void TicketEventCreateState::setCity(const QString &text)
{
    if (!fieldsEnabled() || text == city_)
        return;
    city_ = bounded(text, 100);
    edited();
}

void TicketEventCreateState::setCurrency(const QString &code)
{
    if (!fieldsEnabled() || code == currency_ || (code != u"USD" && code != u"CDF"))
        return;
    currency_ = code;
    edited();
}

QList<OrderedJson> TicketEventCreateState::eligible() const
{
    return accounts_ ? personalSavingsAccounts(accounts_->accounts(), actorId_) : QList<OrderedJson>();
}

QString TicketEventCreateState::accountId() const
{
    // A chosen account is returned even after it has left the eligible list; accountIndex() is
    // then -1, which submit() uses to refuse it. The first eligible account stands in only while
    // nothing is chosen.
    if (!accountId_.isEmpty())
        return accountId_;
    const QList<OrderedJson> list = eligible();
    return list.isEmpty() ? QString() : list.first().value(u"account_id").scalarText();
}

void TicketEventCreateState::setAccountId(const QString &id)
{
    if (!fieldsEnabled() || id == accountId_)
        return;
    accountId_ = id;
    edited();
}

QVariantList TicketEventCreateState::accounts() const
{
    QVariantList list;
    for (const OrderedJson &account : eligible()) {
        list.append(QVariantMap{
            {QStringLiteral("value"), account.value(u"account_id").scalarText()},
            {QStringLiteral("text"), account.value(u"label").scalarText() + QStringLiteral(" · ")
                                         + account.value(u"zorvane_account_number").scalarText()},
        });
    }
    return list;
}

int TicketEventCreateState::accountIndex() const
{
    const QString chosen = accountId();
    const QList<OrderedJson> list = eligible();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).value(u"account_id").scalarText() == chosen)
            return i;
    }
    return -1;
}

QString TicketEventCreateState::accountError() const
{
    // Stays silent until validate() has set accountChecked_, so a form that was not yet submitted
    // shows no account error.
    return accountChecked_ && accountIndex() < 0 ? accountMissingText : QString();
}

QVariantList TicketEventCreateState::categories() const
{
    QVariantList list;
    for (int i = 0; i < categories_.size(); ++i) {
        const Category &category = categories_.at(i);
        list.append(QVariantMap{
            {QStringLiteral("label"), QStringLiteral("Catégorie %1").arg(i + 1)},
            {QStringLiteral("name"), category.name},
            {QStringLiteral("price"), category.price},
            {QStringLiteral("capacity"), category.capacity},
            {QStringLiteral("nameError"), category.nameError},
            {QStringLiteral("priceError"), category.priceError},
            {QStringLiteral("capacityError"), category.capacityError},
        });
    }
    return list;
}

void TicketEventCreateState::setCategoryField(int index, const QString &field, const QString &text)
{
    if (!fieldsEnabled() || index < 0 || index >= categories_.size())
        return;
    Category &category = categories_[index];
    // An unknown field name leaves the pointer null and the call is ignored. Only the name is cut
    // to a length; price and capacity keep the raw text, which validate() judges.
    QString *target = field == u"name" ? &category.name
        : field == u"price"            ? &category.price
        : field == u"capacity"         ? &category.capacity
                                       : nullptr;
    if (!target || *target == text)
        return;
    *target = field == u"name" ? bounded(text, 80) : text;
    edited();
}

void TicketEventCreateState::addCategory()
{
    if (!fieldsEnabled() || !canAddCategory())
        return;
    categories_.append(Category{});
    edited();
}

void TicketEventCreateState::removeCategory(int index)
{
    if (!fieldsEnabled() || categories_.size() <= 1 || index < 0 || index >= categories_.size())
        return;
    categories_.removeAt(index);
    edited();
}

QDateTime TicketEventCreateState::ends() const
{
    // Until an end is picked it follows the start: a start at 14:00 gives 17:00, and moving the
    // start moves the end with it.
    return ends_.value_or(starts_.addSecs(defaultLengthSeconds));
}

QDateTime TicketEventCreateState::opens() const
{
    // For transport, control always opens at departure and a picked opening is ignored.
    return transport_ ? starts_ : opens_.value_or(starts_);
}

QDateTime TicketEventCreateState::moment(int which) const
{
    return which == End ? ends() : which == Opening ? opens() : starts_;
}

QString TicketEventCreateState::startText() const
{
    return QStringLiteral("Début : ") + starts_.toString(shownFormat);
}

QString TicketEventCreateState::endText() const
{
    return QStringLiteral("Fin : ") + ends().toString(shownFormat);
}

QString TicketEventCreateState::opensText() const
{
    return QStringLiteral("Ouverture du contrôle des billets : ") + opens().toString(shownFormat);
}

QDate TicketEventCreateState::firstDay() const
{
    // Today as seen in Kinshasa: at 23:30 UTC on 4 May it is already 5 May there.
    return now().addSecs(kinshasaOffset).date();
}

QDate TicketEventCreateState::lastDay() const
{
    // 1 January five years on, itself still allowed: any day in 2025 gives 2030-01-01.
    return QDate(firstDay().year() + 5, 1, 1);
}

void TicketEventCreateState::pick(int which, const QDate &day, int hour, int minute)
{
    // Refused while a request is under way or unsettled, so the times cannot drift from those
    // already sent. Both limit days are accepted. The order of start, end and opening is left to
    // submit(), since the three are picked one at a time.
    if (!open_ || pending_ || submitting_ || !day.isValid() || day < firstDay() || day > lastDay() || hour < 0
        || hour > 23 || minute < 0 || minute > 59)
        return;
    // The UTC label only prevents daylight saving shifts of the machine's zone; the value is the
    // Kinshasa clock reading.
    const QDateTime value(day, QTime(hour, minute), Qt::UTC);
    if (which == End)
        ends_ = value;
    else if (which == Opening)
        opens_ = value;
    else
        starts_ = value;
    edited();
}

QString TicketEventCreateState::submitText() const
{
    if (submitting_)
        return QStringLiteral("Création…");
    if (pending_)
        return QStringLiteral("Vérifier la même demande");
    return QStringLiteral("Créer l’événement");
}

void TicketEventCreateState::setConfirmed(bool confirmed)
{
    // With the fields disabled a confirmation can still be withdrawn, but not given.
    if (confirmed == confirmed_ || (!fieldsEnabled() && confirmed))
        return;
    // An unsettled request keeps its confirmation, because submit() needs it to send that request
    // again.
    if (pending_)
        return;
    confirmed_ = confirmed;
    Q_EMIT changed();
}

// Goes through all fields without stopping at the first error, so every problem shows at once, and
// clears the errors of fields that are now correct. The caller emits changed().
bool TicketEventCreateState::validate()
{
    bool ok = true;
    auto need = [&ok](const QString &text, const QString &missing) {
        if (!text.trimmed().isEmpty())
            return QString();
        ok = false;
        return missing;
    };
    titleError_ = need(title_, titleMissingText);
    venueError_ = need(venue_, venueMissingText);
    cityError_ = need(city_, cityMissingText);
    for (Category &category : categories_) {
        category.nameError = need(category.name, nameMissingText);
        category.priceError = ticketPrice(category.price) ? QString() : priceInvalidText;
        category.capacityError = capacityOf(category.capacity) ? QString() : capacityInvalidText;
        ok = ok && category.priceError.isEmpty() && category.capacityError.isEmpty();
    }
    // Only the absence of any account is a field error here: an account
    // chosen earlier that has since left the list is told after the times.
    accountChecked_ = true;
    return ok && !accountId().isEmpty();
}

OrderedJson TicketEventCreateState::body() const
{
    OrderedJson body = OrderedJson::object();
    if (transport_)
        body.set(QStringLiteral("transport_mode"), transportMode_);
    body.set(QStringLiteral("title"), title_.trimmed());
    body.set(QStringLiteral("description"), description_.trimmed());
    body.set(QStringLiteral("venue"), venue_.trimmed());
    body.set(QStringLiteral("city"), city_.trimmed());
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("organizer_account_id"), accountId());
    body.set(QStringLiteral("starts_at"), instantText(starts_));
    body.set(QStringLiteral("ends_at"), instantText(ends()));
    body.set(QStringLiteral("checkin_opens_at"), instantText(opens()));
    OrderedJson list = OrderedJson::array();
    for (const Category &category : categories_) {
        OrderedJson row = OrderedJson::object();
        row.set(QStringLiteral("name"), category.name.trimmed());
        // The fallbacks here and for the capacity only keep the expressions total: validate() has
        // refused such a row before a first sending.
        row.set(QStringLiteral("price"), ticketPrice(category.price).value_or(QString()));
        row.set(QStringLiteral("capacity"), OrderedJson::integer(capacityOf(category.capacity).value_or(0)));
        list.append(row);
    }
    body.set(QStringLiteral("categories"), list);
    return body;
}

void TicketEventCreateState::submit()
{
    if (submitting_ || !current() || !confirmed_ || accountId().isEmpty() || !service_)
        return;
    // An unsettled request skips the checks. Its start may have passed since the first attempt,
    // and refusing it now would leave its outcome unknown.
    if (!pending_) {
        const bool valid = validate();
        if (!valid) {
            Q_EMIT changed();
            return;
        }
        const QDateTime end = ends();
        const QDateTime opening = opens();
        // The end must come after the start and the opening no later than the start; these compare
        // clock readings directly. Only the start is shifted to true UTC, as now() is: at 12:30
        // UTC a start shown as 13:15 means 12:15 UTC and is refused.
        if (!(end > starts_) || opening > starts_ || !(starts_.addSecs(-kinshasaOffset) > now())) {
            failure_ = timesInvalidText;
            Q_EMIT changed();
            return;
        }
        if (accountIndex() < 0) {
            failure_ = accountGoneText;
            Q_EMIT changed();
            return;
        }
    }
    // Built before changed() is emitted, so a slot reacting to that signal cannot alter what is
    // sent.
    OrderedJson sent = body();
    submitting_ = true;
    // Set before sending, not after a failure: once the request has left, a lost answer may still
    // mean that the event exists.
    pending_ = true;
    failure_.clear();
    Q_EMIT changed();
    doSubmit(std::move(sent));
}

QCoro::Task<> TicketEventCreateState::doSubmit(OrderedJson body)
{
    // The object can be destroyed during the wait. This pointer then turns null, and it has to be
    // tested before any member is read.
    QPointer<TicketEventCreateState> self(this);
    std::optional<OrderedJson> made;
    try {
        // The client keeps the creation's key until the service settles it.
        const QString key;
        QCoro::Task<OrderedJson> sending = transport_ ? service_->createTransport(actorId_, std::move(body), key)
                                                      : service_->create(actorId_, std::move(body), key);
        made = co_await std::move(sending);
    } catch (...) {
        if (self && open_ && current()) {
            const std::exception_ptr failure = std::current_exception();
            failure_ = GroupFinanceGuard::failureText(failure);
            // Only a definite refusal proves that nothing was created and frees the form for
            // changes. After any other failure pending_ stays set, and submitText() offers to
            // check the same request.
            if (GroupFinanceGuard::definiteRefusal(failure))
                pending_ = false;
        }
    }
    if (!self || !open_)
        co_return;
    submitting_ = false;
    Q_EMIT changed();
    if (made && current()) {
        // Closed before the signal, so slots of created() already find the form finished and
        // cannot submit it again.
        open_ = false;
        Q_EMIT created(made->toQJson().toObject().toVariantMap());
    }
}
