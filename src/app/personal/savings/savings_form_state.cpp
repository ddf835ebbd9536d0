/*
 * Runs the savings form as a question: `ask` resets the fields from the request, opens the form
 * and waits through `again`; `submit` checks the fields with `validated` and answers. The answer
 * passes through `result_`, written before `finished` is emitted and read once the wait resumes. A
 * form that closes on its submit answers once; one that stays open is waited on again with `again`
 * until `finish` or `cancel` closes it. Day defaults and limits come from the Kinshasa date, and
 * the session is compared with the request's user on every read.
 */
#include "personal/savings/savings_form_state.h"

#include "client/core/identifiers.h"
#include "foundation/auth/auth_provider.h"
#include "personal/savings/savings_texts.h"
#include "foundation/shell/money_input.h"

#include <QCoroSignal>

namespace {

QVariantMap choice(const QVariant &value, const QString &text)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
}

// A whole number read from a member's text form.
std::optional<int> wholeMember(const OrderedJson &values, QStringView key)
{
    // A text that is not wholly an integer gives none: "12" gives 12, "12.5" or "abc" gives none,
    // and the caller then uses its own default.
    bool ok = false;
    const int number = SavingsTexts::text(values, key).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QVariantMap dayMap(const QDate &day)
{
    return QVariantMap{{QStringLiteral("year"), day.year()},
                       {QStringLiteral("month"), day.month()},
                       {QStringLiteral("day"), day.day()}};
}

} // namespace

SavingsFormState::SavingsFormState(QObject *parent)
    : QObject(parent)
{
}

SavingsFormState::~SavingsFormState()
{
    // Closing emits `finished`, the signal a pending wait listens to.
    if (open_)
        close(std::nullopt);
}

void SavingsFormState::setAuth(AuthProvider *auth)
{
    if (auth_ == auth)
        return;
    // The old provider is disconnected first, otherwise its changes would still refresh this form.
    // The early return above keeps the same provider from being connected twice.
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    auth_ = auth;
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &SavingsFormState::changed);
}

QDateTime SavingsFormState::kinshasaNow() const
{
    // A clock given through `setClock` replaces the system time, and both pass through the same
    // conversion. Around midnight the Kinshasa date can differ from the UTC date, so day limits
    // are taken from here.
    return SavingsTexts::kinshasaNow(clock_ ? clock_() : QDateTime::currentDateTimeUtc());
}

bool SavingsFormState::sessionCurrent() const
{
    // An empty actor is refused explicitly: without it, a provider with no user id would compare
    // equal to a request with no actor.
    return auth_ && auth_->isAuthenticated() && !auth_->isLocked() && !request_.actorId.isEmpty()
        && auth_->userId().value_or(QString()) == request_.actorId;
}

QCoro::Task<std::optional<OrderedJson>> SavingsFormState::ask(Request request)
{
    // An open form is closed with no answer before the request is replaced, so the earlier caller
    // doesn't receive fields meant for the new one.
    if (open_)
        close(std::nullopt);
    request_ = std::move(request);
    const OrderedJson initial = request_.initial.value_or(OrderedJson::object());
    const QDateTime now = kinshasaNow();
    name_.clear();
    nameError_.clear();
    amountError_.clear();
    accountError_.clear();
    // A missing or null amount opens as an empty field.
    const OrderedJson *amount = initial.isObject() ? initial.find(u"amount") : nullptr;
    amount_ = amount && !amount->isNull() ? SavingsTexts::text(initial, u"amount") : QString();
    start_ = now.date().addDays(1);
    currency_ = request_.currency.isEmpty() ? QStringLiteral("USD") : request_.currency;
    category_ = QStringLiteral("car");
    frequency_ = QStringLiteral("monthly");
    if (initial.isObject() && initial.contains(u"frequency")) {
        const QString stored = SavingsTexts::text(initial, u"frequency");
        // An unknown stored frequency leaves the monthly default in place.
        if (stored == u"daily" || stored == u"weekly" || stored == u"monthly")
            frequency_ = stored;
    }
    account_.clear();
    // The stored account is kept only when it is among the accounts offered now; otherwise the
    // first one is selected. With no accounts the selection stays empty, which `validated` reports
    // for a schedule or a movement.
    const QString storedAccount = SavingsTexts::text(initial, u"source_account_id");
    for (const OrderedJson &row : request_.accounts) {
        if (!storedAccount.isEmpty() && SavingsTexts::text(row, u"account_id") == storedAccount)
            account_ = storedAccount;
    }
    if (account_.isEmpty() && !request_.accounts.isEmpty())
        account_ = SavingsTexts::text(request_.accounts.first(), u"account_id");
    const std::optional<int> weekday = wholeMember(initial, u"weekday");
    // A stored day out of range counts as missing: a weekday of 9 opens on today's weekday,
    // numbered from 1 for Monday to 7 for Sunday.
    weekday_ = weekday && *weekday >= 1 && *weekday <= 7 ? *weekday : now.date().dayOfWeek();
    const std::optional<int> monthDay = wholeMember(initial, u"month_day");
    monthDay_ = monthDay && *monthDay >= 1 && *monthDay <= 31 ? *monthDay : now.date().day();
    open_ = true;
    // Each opening gets a new serial, so a page that finishes late cannot close a form opened
    // after its own.
    ++serial_;
    Q_EMIT changed();
    QCoro::Task<std::optional<OrderedJson>> answered = again();
    co_return co_await std::move(answered);
}

QCoro::Task<std::optional<OrderedJson>> SavingsFormState::again()
{
    if (!open_)
        co_return std::nullopt;
    // Drops an answer left by a press made while nobody was waiting. Were it kept, `submit` on a
    // form that stays open would take it for a pending answer and ignore later presses.
    result_.reset();
    QPointer<SavingsFormState> self(this);
    SavingsFormAnswer answer;
    // The wait is on a local object joined by a single-shot connection, so a second `finished`
    // before the coroutine resumes does not reach it.
    connect(this, &SavingsFormState::finished, &answer, &SavingsFormAnswer::answered, Qt::SingleShotConnection);
    co_await qCoro(&answer, &SavingsFormAnswer::answered);
    // The form may be gone when the wait resumes; `result_` is read only if it still exists.
    if (!self)
        co_return std::nullopt;
    std::optional<OrderedJson> result = result_;
    // Cleared once taken, which lets the next submit of a form that stays open through.
    result_.reset();
    co_return result;
}

void SavingsFormState::finish(quint64 serial)
{
    // With serial 4 held by the page and the form since reopened as 5, `finish(4)` does nothing.
    if (open_ && serial == serial_)
        close(std::nullopt);
}

QString SavingsFormState::title() const
{
    if (!sessionCurrent())
        return QStringLiteral("Session modifiée");
    switch (request_.kind) {
    case Kind::Goal: return QStringLiteral("Nouvelle tirelire");
    case Kind::Schedule: return QStringLiteral("Programmer les versements");
    case Kind::Movement: break;
    }
    return request_.withdrawal ? QStringLiteral("Retirer de la tirelire") : QStringLiteral("Verser dans la tirelire");
}

QString SavingsFormState::confirmText() const
{
    return request_.kind == Kind::Goal ? QStringLiteral("Créer la tirelire") : QStringLiteral("Continuer");
}

QString SavingsFormState::amountLabel() const
{
    if (request_.kind == Kind::Goal)
        return QStringLiteral("Montant à atteindre");
    return request_.withdrawal ? QStringLiteral("Montant à retirer") : QStringLiteral("Montant du versement");
}

QString SavingsFormState::accountLabel() const
{
    return request_.withdrawal ? QStringLiteral("Compte Money destinataire") : QStringLiteral("Compte Money source");
}

void SavingsFormState::setNameText(const QString &text)
{
    if (name_ == text)
        return;
    // Longer names are cut: of 120 characters, the first 100 are kept.
    name_ = text.left(100);
    nameError_.clear();
    Q_EMIT changed();
}

void SavingsFormState::setAmountText(const QString &text)
{
    if (amount_ == text)
        return;
    amount_ = text;
    amountError_.clear();
    // The told outcome belongs to the amount submitted before, so editing the amount dismisses it.
    if (request_.outcome)
        request_.outcome->dismiss();
    Q_EMIT changed();
}

void SavingsFormState::setCategory(const QString &value)
{
    if (category_ == value)
        return;
    // The list shown is also the list of accepted values: a category added there is accepted here,
    // and an unknown one is ignored.
    for (const QVariant &entry : categories()) {
        if (entry.toMap().value(QStringLiteral("value")).toString() == value) {
            category_ = value;
            Q_EMIT changed();
        }
    }
}

void SavingsFormState::setCurrency(const QString &value)
{
    if (currency_ == value || (value != u"USD" && value != u"CDF"))
        return;
    currency_ = value;
    Q_EMIT changed();
}

void SavingsFormState::setFrequency(const QString &value)
{
    if (frequency_ == value || (value != u"daily" && value != u"weekly" && value != u"monthly"))
        return;
    frequency_ = value;
    Q_EMIT changed();
}

void SavingsFormState::setAccount(const QString &value)
{
    if (account_ == value)
        return;
    // Only an account of the current request can be selected; another id leaves the selection and
    // its error as they were.
    for (const OrderedJson &row : request_.accounts) {
        if (SavingsTexts::text(row, u"account_id") == value) {
            account_ = value;
            accountError_.clear();
            Q_EMIT changed();
        }
    }
}

void SavingsFormState::setWeekday(int value)
{
    if (weekday_ == value || value < 1 || value > 7)
        return;
    weekday_ = value;
    Q_EMIT changed();
}

void SavingsFormState::setMonthDay(int value)
{
    if (monthDay_ == value || value < 1 || value > 31)
        return;
    monthDay_ = value;
    Q_EMIT changed();
}

QVariantList SavingsFormState::accountChoices() const
{
    QVariantList choices;
    for (const OrderedJson &row : request_.accounts) {
        choices.append(choice(SavingsTexts::text(row, u"account_id"),
                              SavingsTexts::text(row, u"label") + QStringLiteral(" · ")
                                  + ZorvaneAccountNumber::format(SavingsTexts::text(row, u"zorvane_account_number"))));
    }
    return choices;
}

QVariantList SavingsFormState::categories()
{
    return {choice(QStringLiteral("car"), QStringLiteral("Voiture")), choice(QStringLiteral("home"), QStringLiteral("Maison")),
            choice(QStringLiteral("education"), QStringLiteral("Éducation")),
            choice(QStringLiteral("other"), QStringLiteral("Autre projet"))};
}

QVariantList SavingsFormState::currencies()
{
    return {choice(QStringLiteral("USD"), QStringLiteral("USD · Dollar")),
            choice(QStringLiteral("CDF"), QStringLiteral("CDF · Franc congolais"))};
}

QVariantList SavingsFormState::frequencies()
{
    return {choice(QStringLiteral("daily"), QStringLiteral("Journalier")),
            choice(QStringLiteral("weekly"), QStringLiteral("Hebdomadaire")),
            choice(QStringLiteral("monthly"), QStringLiteral("Mensuel"))};
}

QVariantList SavingsFormState::weekdays()
{
    QVariantList days;
    for (int day = 1; day <= 7; ++day)
        days.append(choice(day, SavingsTexts::weekdayName(day)));
    return days;
}

QVariantList SavingsFormState::monthDays()
{
    QVariantList days;
    for (int day = 1; day <= 31; ++day)
        days.append(choice(day, QString::number(day)));
    return days;
}

QVariantMap SavingsFormState::firstDay() const
{
    return dayMap(kinshasaNow().date());
}

QVariantMap SavingsFormState::lastDay() const
{
    // The limit is 1 January of the tenth year ahead, not ten full years: on 15 June 2030 it is 1
    // January 2040. `pickDate` computes the same bounds and must change with this.
    return dayMap(QDate(kinshasaNow().date().year() + 10, 1, 1));
}

QVariantMap SavingsFormState::startDay() const
{
    // Before the first `ask` no start day is set, so the picker gets today; `ask` then sets
    // tomorrow.
    return dayMap(start_.isValid() ? start_ : kinshasaNow().date());
}

std::optional<OrderedJson> SavingsFormState::validated()
{
    // A closed form or a changed session yields none without touching the errors.
    if (!open_ || !sessionCurrent())
        return std::nullopt;
    const Kind kind = request_.kind;
    nameError_ = kind == Kind::Goal && name_.trimmed().isEmpty() ? nameMissingText : QString();
    std::optional<QString> amount;
    // An amount that makes the parser throw is treated as invalid input, so the exception does not
    // reach the caller.
    try {
        amount = financialAmountInput(amount_, 2);
    } catch (...) {
        amount.reset();
    }
    amountError_ = amount ? QString() : amountInvalidText;
    accountError_ = kind != Kind::Goal && account_.isEmpty() ? accountMissingText : QString();
    // All three errors are computed before this signal, so the user sees every problem at once
    // rather than one per press.
    Q_EMIT changed();
    if (!nameError_.isEmpty() || !amountError_.isEmpty() || !accountError_.isEmpty())
        return std::nullopt;
    OrderedJson fields = OrderedJson::object();
    switch (kind) {
    case Kind::Goal:
        fields.set(QStringLiteral("name"), name_.trimmed());
        fields.set(QStringLiteral("category"), category_);
        fields.set(QStringLiteral("target_amount"), *amount);
        fields.set(QStringLiteral("currency"), currency_);
        break;
    case Kind::Schedule:
        fields.set(QStringLiteral("frequency"), frequency_);
        fields.set(QStringLiteral("amount"), *amount);
        fields.set(QStringLiteral("source_account_id"), account_);
        fields.set(QStringLiteral("start_date"), startDate());
        // Only the day that fits the frequency is sent: weekly with weekday 3 sets `weekday` to 3
        // and no `month_day`; daily sets neither.
        if (frequency_ == u"weekly")
            fields.set(QStringLiteral("weekday"), OrderedJson::integer(weekday_));
        else if (frequency_ == u"monthly")
            fields.set(QStringLiteral("month_day"), OrderedJson::integer(monthDay_));
        break;
    case Kind::Movement:
        fields.set(QStringLiteral("amount"), *amount);
        fields.set(QStringLiteral("account_id"), account_);
        break;
    }
    return fields;
}

void SavingsFormState::submit()
{
    // While its step runs, the press is spent.
    if (request_.outcome && request_.outcome->busy())
        return;
    std::optional<OrderedJson> fields = validated();
    if (!fields)
        return;
    if (request_.staysOpen && open_) {
        // Taken once: a second press before the page took the first is spent.
        if (result_)
            return;
        // The form remains open here; the waiting `again` takes the result and clears it.
        result_ = std::move(fields);
        Q_EMIT finished();
        return;
    }
    close(std::move(fields));
}

void SavingsFormState::cancel()
{
    if (open_)
        close(std::nullopt);
}

void SavingsFormState::pickDate(int year, int month, int day)
{
    const QDate picked(year, month, day);
    const QDate first = kinshasaNow().date();
    const QDate last(first.year() + 10, 1, 1);
    // A date outside the limits, or one that does not exist such as 30 February, is ignored and
    // the previous start day stays. Today itself is accepted.
    if (!open_ || !picked.isValid() || picked < first || picked > last)
        return;
    start_ = picked;
    Q_EMIT changed();
}

void SavingsFormState::close(std::optional<OrderedJson> result)
{
    // State and result are set before the signals, because listeners read them as soon as they are
    // told. Callers check `open_` first, which keeps a form from being closed twice.
    open_ = false;
    result_ = std::move(result);
    Q_EMIT changed();
    Q_EMIT finished();
}
