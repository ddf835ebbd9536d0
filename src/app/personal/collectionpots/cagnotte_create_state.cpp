/*
 * Holds the form of a new collection pot and drives its two requests: the check of the
 * beneficiary's account, then the creation. begin() records the user, the user type and the
 * session epoch; current() compares them with the live ones before a request starts and again when
 * its answer is used. A change of goal, reference, currency, mode or day withdraws the acceptance.
 * busy_ covers the request in flight, while sent_ stays up after a creation whose outcome is open
 * and makes the next submit() a retry.
 */
#include "personal/collectionpots/cagnotte_create_state.h"

#include "foundation/auth/auth_provider.h"
#include "personal/collectionpots/cagnotte_service.h"
#include "personal/collectionpots/cagnotte_texts.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "foundation/groupfinance/group_finance_guard.h"

#include <QJsonObject>

namespace {

struct EventTemplate {
    const char16_t *value;
    const char16_t *label;
    const char16_t *icon;
    const char16_t *title;
    const char16_t *description;
};

const EventTemplate eventTemplateTable[] = {
    {u"picnic", u"Pique-nique", u"park", u"Pique-nique", u"Participations volontaires pour organiser le pique-nique."},
    {u"wedding", u"Mariage", u"favorite", u"Mariage", u"Participations volontaires pour préparer le mariage."},
    {u"bereavement", u"Deuil", u"local_florist", u"Collecte de soutien",
     u"Collecte de soutien pour la famille et les proches."},
    {u"barbecue", u"Barbecue", u"outdoor_grill", u"Barbecue",
     u"Participations volontaires pour organiser le barbecue."},
    {u"birthday", u"Anniversaire", u"cake", u"Anniversaire",
     u"Participations volontaires pour préparer l’anniversaire."},
    {u"other", u"Autre événement", u"event", u"Collecte pour un événement",
     u"Participations volontaires pour cet événement."},
};

} // namespace

CagnotteCreateState::CagnotteCreateState(QObject *parent)
    : CagnotteCreateState(CagnotteApp::auth(), CagnotteApp::client(), parent)
{
}

CagnotteCreateState::CagnotteCreateState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    // The service is built on the client it is given, so without a client there is none, and
    // verify() and submit() stop before sending anything.
    if (client)
        service_ = std::make_unique<CagnotteService>(*client);
    if (auth)
        connect(auth, &AuthProvider::changed, this, &CagnotteCreateState::changed);
    if (client)
        connect(client, &HttpClient::sessionEpochChanged, this, &CagnotteCreateState::changed);
    closingDay_ = QDateTime::currentDateTimeUtc().addSecs(defaultClosingSeconds).date();
}

// Defined here, where CagnotteService is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
CagnotteCreateState::~CagnotteCreateState() = default;

QVariantList CagnotteCreateState::eventTemplates()
{
    QVariantList list;
    for (const EventTemplate &row : eventTemplateTable) {
        list.append(QVariantMap{{QStringLiteral("value"), QString::fromUtf16(row.value)},
                                {QStringLiteral("label"), QString::fromUtf16(row.label)},
                                {QStringLiteral("icon"), QString::fromUtf16(row.icon)}});
    }
    return list;
}

QString CagnotteCreateState::closesAtText(QDate day)
{
    // Kinshasa is one hour ahead of UTC all year, so 22:59:59 UTC is 23:59:59 there, the last
    // second of the chosen day.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T22:59:59.000Z");
}

QDate CagnotteCreateState::kinshasaDay(const QDateTime &utc)
{
    // The hour is added before the date is taken: 23:30 UTC is already 00:30 of the next day in
    // Kinshasa.
    return utc.toUTC().addSecs(3600).date();
}

void CagnotteCreateState::setNow(const QDateTime &utc)
{
    now_ = utc.toUTC();
    // The seconds are thirty days plus Kinshasa's hour, so the result is Kinshasa's day thirty
    // days on. A day chosen earlier is replaced.
    closingDay_ = now_->addSecs(defaultClosingSeconds).date();
    Q_EMIT changed();
}

void CagnotteCreateState::begin(const QString &actorId, const QString &eventTemplate, const QString &initialReference)
{
    actorId_ = actorId;
    userType_ = auth_ ? auth_->userType() : std::nullopt;
    epoch_ = client_ ? client_->sessionEpoch() : -1;
    open_ = true;
    initialReference_ = initialReference.trimmed();
    reference_ = initialReference_;
    // A matching template also switches the pot to flexible mode; a value not in the table leaves
    // title, description and mode as they were.
    for (const EventTemplate &row : eventTemplateTable) {
        if (eventTemplate == QString::fromUtf16(row.value)) {
            title_ = QString::fromUtf16(row.title);
            description_ = QString::fromUtf16(row.description);
            mode_ = QStringLiteral("flexible");
        }
    }
    Q_EMIT changed();
}

void CagnotteCreateState::close()
{
    open_ = false;
    Q_EMIT changed();
}

// True only while the user who opened the form is signed in and unlocked, with the same user type
// and session epoch. Without an actor, as before begin(), it is false.
bool CagnotteCreateState::current() const
{
    if (!auth_ || !client_ || actorId_.isEmpty())
        return false;
    if (!auth_->isAuthenticated() || auth_->isLocked() || auth_->userId() != actorId_)
        return false;
    return auth_->userType() == userType_ && client_->sessionEpoch() == epoch_;
}

// Emits nothing itself; each caller emits changed() after it has set its own values, so bindings
// read one consistent state.
void CagnotteCreateState::clearAcceptance()
{
    accepted_ = false;
}

void CagnotteCreateState::setTitle(const QString &text)
{
    if (!fieldsEnabled() || text == title_)
        return;
    title_ = text;
    Q_EMIT changed();
}

void CagnotteCreateState::setDescription(const QString &text)
{
    if (!fieldsEnabled() || text == description_)
        return;
    description_ = text;
    Q_EMIT changed();
}

void CagnotteCreateState::setGoal(const QString &text)
{
    if (!fieldsEnabled() || text == goal_)
        return;
    goal_ = text;
    clearAcceptance();
    Q_EMIT changed();
}

void CagnotteCreateState::setReference(const QString &text)
{
    if (!fieldsEnabled() || text == reference_)
        return;
    reference_ = text;
    // The verified account belongs to the old reference; keeping it would let submit() name an
    // account that the field no longer shows.
    beneficiary_.reset();
    clearAcceptance();
    Q_EMIT changed();
}

void CagnotteCreateState::setCurrency(const QString &code)
{
    if (!fieldsEnabled() || code == currency_ || (code != u"USD" && code != u"CDF"))
        return;
    currency_ = code;
    // The account was looked up for one currency, so it must be verified again for the other.
    beneficiary_.reset();
    clearAcceptance();
    Q_EMIT changed();
}

void CagnotteCreateState::setMode(const QString &mode)
{
    if (!fieldsEnabled() || mode == mode_ || (mode != u"target_required" && mode != u"flexible"))
        return;
    mode_ = mode;
    clearAcceptance();
    Q_EMIT changed();
}

void CagnotteCreateState::setAccepted(bool accepted)
{
    if (!fieldsEnabled() || accepted == accepted_)
        return;
    accepted_ = accepted;
    Q_EMIT changed();
}

QString CagnotteCreateState::errorText() const
{
    if (!error_)
        return QString();
    return sent_ ? *error_ + openOutcomeText : *error_;
}

QString CagnotteCreateState::goalLabel() const
{
    return mode_ == u"flexible" ? QStringLiteral("Objectif indicatif (facultatif)")
                                : QStringLiteral("Objectif à atteindre");
}

QString CagnotteCreateState::closesText() const
{
    return QStringLiteral("Clôture : ") + closingDay_.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" à 23:59 (Kinshasa)");
}

QDate CagnotteCreateState::firstDay() const
{
    return kinshasaDay(now_.value_or(QDateTime::currentDateTimeUtc()));
}

QDate CagnotteCreateState::lastDay() const
{
    // The last day is 1 January of the fifth year after the first day's: a first day in any month
    // of year Y allows days up to 1 January of Y + 5, which chooseDay() still accepts.
    return QDate(firstDay().year() + 5, 1, 1);
}

QString CagnotteCreateState::beneficiaryName() const
{
    return beneficiary_ ? beneficiary_->value(u"display_name").scalarText() : QString();
}

QString CagnotteCreateState::beneficiaryNumber() const
{
    return beneficiary_ ? beneficiary_->value(u"zorvane_account_number").scalarText() : QString();
}

QString CagnotteCreateState::termsText() const
{
    OrderedJson pot = OrderedJson::object();
    pot.set(QStringLiteral("mode"), mode_);
    return CagnotteTexts::terms(pot);
}

bool CagnotteCreateState::canVerify() const
{
    return fieldsEnabled() && !reference_.trimmed().isEmpty();
}

bool CagnotteCreateState::canSubmit() const
{
    return !busy_ && accepted_ && beneficiary_.has_value();
}

QString CagnotteCreateState::submitText() const
{
    if (busy_)
        return QStringLiteral("Création…");
    if (sent_)
        return QStringLiteral("Vérifier avec la même référence");
    return QStringLiteral("Créer la cagnotte");
}

void CagnotteCreateState::chooseDay(const QDate &day)
{
    if (!shown() || sent_ || !day.isValid() || day < firstDay() || day > lastDay())
        return;
    closingDay_ = day;
    clearAcceptance();
    Q_EMIT changed();
}

OrderedJson CagnotteCreateState::body() const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("title"), title_.trimmed());
    body.set(QStringLiteral("description"), description_.trimmed());
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("mode"), mode_);
    // A goal that is empty, or that cagnotteAmount() does not accept, goes out as null; submit()
    // refuses the second case before it builds the body.
    const std::optional<QString> goal = goal_.trimmed().isEmpty() ? std::nullopt : cagnotteAmount(goal_.trimmed());
    body.set(QStringLiteral("target_amount"), goal ? OrderedJson(*goal) : OrderedJson());
    body.set(QStringLiteral("closes_at"), closesAtText(closingDay_));
    body.set(QStringLiteral("beneficiary_account_id"),
             beneficiary_ ? beneficiary_->value(u"account_id") : OrderedJson());
    return body;
}

void CagnotteCreateState::verify()
{
    if (busy_ || !current() || !service_)
        return;
    const QString asked = reference_.trimmed();
    if (asked.isEmpty())
        return;
    busy_ = true;
    error_.reset();
    // The earlier result goes before the request starts, so that a failed check cannot leave the
    // previous account ready to submit.
    beneficiary_.reset();
    clearAcceptance();
    Q_EMIT changed();
    doVerify(asked, currency_);
}

QCoro::Task<> CagnotteCreateState::doVerify(QString asked, QString currency)
{
    QPointer<CagnotteCreateState> self(this);
    try {
        OrderedJson answer = co_await service_->beneficiary(actorId_, asked, currency);
        // The answer counts only for the question still shown: begin() can replace the reference
        // during the wait, and the user or the session can change.
        if (self && shown() && current() && reference_.trimmed() == asked && currency_ == currency) {
            const OrderedJson *account = answer.find(u"account_id");
            if (!account || account->scalarText().trimmed().isEmpty())
                error_ = CagnotteService::incompleteAnswerText;
            else if (asked == initialReference_ && answer.value(u"zorvane_account_number").scalarText() != asked)
                error_ = mismatchText;
            else
                beneficiary_ = std::move(answer);
        }
    } catch (...) {
        if (self && shown() && current())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    // busy_ is lowered even when the answer was dropped for a change of user or session, or the
    // open form would stay disabled.
    if (self && shown()) {
        busy_ = false;
        Q_EMIT changed();
    }
}

void CagnotteCreateState::submit()
{
    if (busy_ || !current() || !accepted_ || !beneficiary_ || !service_)
        return;
    titleError_ = title_.trimmed().isEmpty() ? titleMissingText : QString();
    const QString goal = goal_.trimmed();
    const bool goalOk = (goal.isEmpty() && mode_ == u"flexible") || cagnotteAmount(goal).has_value();
    goalError_ = goalOk ? QString() : goalInvalidText;
    if (!titleError_.isEmpty() || !goalError_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // The setters refuse changes while sent_ is up, so a retry builds its body from the same
    // title, description, goal, currency and mode.
    OrderedJson sentBody = body();
    busy_ = true;
    error_.reset();
    sent_ = true;
    Q_EMIT changed();
    doSubmit(std::move(sentBody));
}

QCoro::Task<> CagnotteCreateState::doSubmit(OrderedJson body)
{
    QPointer<CagnotteCreateState> self(this);
    std::optional<OrderedJson> pot;
    try {
        // The client keeps the creation's key until the service settles it.
        pot = co_await service_->create(actorId_, std::move(body), QString());
    } catch (...) {
        if (self && shown() && current()) {
            const std::exception_ptr failure = std::current_exception();
            error_ = GroupFinanceGuard::failureText(failure);
            // Only a definite refusal lowers sent_ and opens the fields; after another failure the
            // pot may exist, so the next submit() is a retry of the same creation.
            if (GroupFinanceGuard::definiteRefusal(failure))
                sent_ = false;
        }
    }
    if (!self || !shown())
        co_return;
    busy_ = false;
    Q_EMIT changed();
    if (pot && current()) {
        // The form is closed before the signal, so its receivers find no open form; a pot answered
        // under another user or session is not announced.
        open_ = false;
        Q_EMIT created(pot->toQJson().toObject().toVariantMap());
    }
}
