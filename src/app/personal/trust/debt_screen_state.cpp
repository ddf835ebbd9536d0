/*
 * Loads the debt page's data for one signed-in session, turns it into French display texts and
 * sends requests signed with the PIN. The session is captured in bound_, and work that suspends
 * checks it again before its result reaches the page. refresh() starts load(), which numbers
 * itself through serial_ so that only the latest load may write its result. The loaded JSON stays
 * in data_, from which cards(), detailStatus() and detailTerms() build their texts on each call. A
 * signed action goes through confirm(), which gets the PIN and has sign() post the body; the
 * service's answer comes back through a shared holder.
 */
#include "debt_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "client/core/secret_text.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/contacts/contact_intents.h"
#include "debt_proposal_form.h"
#include "debt_service.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"
#include "trust_flow.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QTimeZone>

namespace {

using TrustFlow::shown;

QVariantMap mapAt(const QVariantMap &map, const QString &key)
{
    // A missing key gives an invalid QVariant, which mapOf() has to turn into a map; callers test
    // the result with isEmpty().
    return TrustFlow::mapOf(map.value(key));
}

// Only a real boolean counts: the text "true" or the number 1 gives false, so an odd value from
// the service never switches on a flag such as is_overdue.
bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

using TrustFlow::present;

// An array, a null or a plain value becomes an empty map, which the detail texts take as "no
// agreement".
QVariantMap toMap(const OrderedJson &value)
{
    return value.isObject() ? value.toQJson().toObject().toVariantMap() : QVariantMap();
}

// The answer of a PIN typed after the page went away.
QCoro::Task<PinValidationResult> debtSignGone()
{
    // Refused without a message, as there is no page left to show one.
    co_return PinValidationResult::refused();
}

} // namespace

// Without a running app both pointers are null: openSession() then finds nothing, bound_ stays
// empty and refresh() returns before it touches the service.
DebtScreenState::DebtScreenState(QObject *parent)
    : DebtScreenState(WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                      WalletApp::current() ? WalletApp::current()->authProvider() : nullptr, parent)
{
}

// Every dependency may be null here. service_ exists only with a client, and load() relies on
// openSession() demanding that same client before a session can be bound. An empty askPin makes
// confirm() use the real PIN dialog.
DebtScreenState::DebtScreenState(HttpClient *client, AuthProvider *auth, QObject *parent, PinAsk askPin)
    : QObject(parent)
    , client_(client)
    , auth_(auth)
    , askPin_(std::move(askPin))
    , outcome_(new MoneyStepOutcome(this))
{
    connect(outcome_, &MoneyStepOutcome::changed, this, &DebtScreenState::changed);
    if (client_)
        service_ = std::make_unique<DebtService>(*client_);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &DebtScreenState::sessionChanged);
    // Bound before the form is built, because the form works on this object and is reset at once.
    bound_ = openSession();
    form_ = new DebtProposalForm(*this);
    form_->reset();
    watchHolders();
    // After the first frame, once the route's inputs are set.
    QTimer::singleShot(0, this, &DebtScreenState::refresh);
}

DebtScreenState::~DebtScreenState() = default;

// Actor, user type and client epoch form one value, compared whole by current() and
// sessionChanged(). The same actor under another epoch is therefore another session.
std::optional<DebtScreenState::Session> DebtScreenState::openSession() const
{
    if (!auth_ || !client_)
        return std::nullopt;
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    if (!key)
        return std::nullopt;
    return Session{key->actor, auth_->userTypeText(), client_->sessionEpoch()};
}

bool DebtScreenState::current() const
{
    // The first test matters: with nobody signed in both sides are empty and would compare equal,
    // which must not count as a current session.
    return bound_ && openSession() == bound_;
}

// Looks at the session open now, not the bound one, so it can be true while current() is still
// false, until sessionChanged() has run.
bool DebtScreenState::signedIn() const
{
    return openSession().has_value();
}

// The provider's signal may come without a new session; the comparison then keeps the page, its
// form and any running load untouched.
void DebtScreenState::sessionChanged()
{
    const std::optional<Session> now = openSession();
    if (now == bound_)
        return;
    // Another session: nothing of the old one stays.
    bound_ = now;
    // A load still waiting holds the old number and will end without writing. load() also raises
    // it, but after a sign-out no new load starts, so it has to be done here.
    ++serial_;
    data_ = OrderedJson();
    capabilities_ = OrderedJson();
    available_ = false;
    busy_ = false;
    notice_.clear();
    keptAmount_.clear();
    outcome_->dismiss();
    form_->reset();
    Q_EMIT changed();
    if (bound_)
        refresh();
}

// A contact alone is enough for a proposal, but only while it matches the session; otherwise the
// page falls back to the list.
bool DebtScreenState::proposal() const
{
    return proposalMode_.metaType() == QMetaType::fromType<DebtProposalMode>() || contactIntent().has_value();
}

std::optional<ContactPaymentIntent> DebtScreenState::contactIntent() const
{
    // The type is tested first because value() on a QVariant of an unrelated type returns a
    // default-built intent rather than failing.
    if (contact_.metaType() != QMetaType::fromType<ContactPaymentIntent>())
        return std::nullopt;
    const ContactPaymentIntent intent = contact_.value<ContactPaymentIntent>();
    // Tested on each call rather than when the contact is set, so an intent stops counting as soon
    // as the session no longer matches it, though contact_ still holds it.
    if (!intent.matches(auth_))
        return std::nullopt;
    return intent;
}

void DebtScreenState::setContact(const QVariant &contact)
{
    if (contact_ == contact)
        return;
    contact_ = contact;
    form_->reset();
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void DebtScreenState::setProposalMode(const QVariant &mode)
{
    if (proposalMode_ == mode)
        return;
    proposalMode_ = mode;
    form_->reset();
    Q_EMIT inputsChanged();
    Q_EMIT changed();
    // load() skips the list for a proposal, so a change of mode changes what has to be fetched.
    refresh();
}

void DebtScreenState::setDebtId(const QString &debtId)
{
    if (debtId_ == debtId)
        return;
    debtId_ = debtId;
    // The kept amount and the last outcome belong to the agreement being left and must not appear
    // on the next one.
    keptAmount_.clear();
    outcome_->dismiss();
    Q_EMIT inputsChanged();
    refresh();
}

// The order decides: an unavailable service hides everything, and a debt id wins over a proposal
// mode or contact set at the same time. After a session change the page is "unavailable" until a
// load succeeds.
QString DebtScreenState::page() const
{
    if (!available_)
        return QStringLiteral("unavailable");
    if (!debtId_.isEmpty())
        return QStringLiteral("detail");
    return proposal() ? QStringLiteral("proposal") : QStringLiteral("list");
}

bool DebtScreenState::lender() const
{
    return form_->lender();
}

QVariant DebtScreenState::modeOf(const QString &role) const
{
    return QVariant::fromValue(DebtProposalMode(role));
}

// A message from an action begun under an earlier session is dropped instead of appearing in the
// new one.
void DebtScreenState::setNotice(const QString &text)
{
    if (!current())
        return;
    notice_ = text;
    Q_EMIT changed();
}

void DebtScreenState::refresh()
{
    if (!current())
        return;
    // A QCoro task starts at once and goes on after its Task object is destroyed, so dropping it
    // does not cancel the load. The check above is what allows load() to read bound_ without
    // testing it.
    QCoro::Task<void> loading = load();
    Q_UNUSED(loading);
}

QCoro::Task<void> DebtScreenState::load()
{
    // Of two quick refreshes numbered 5 and 6, the first finds 5 != 6 when its answer arrives and
    // stops, whichever answer comes first.
    const quint64 serial = ++serial_;
    const QPointer<DebtScreenState> self(this);
    // Actor, debt id and mode are copied before the first wait, so both requests of this load
    // speak of the same thing even if the inputs change meanwhile.
    const QString actor = bound_->actor;
    const QString debtId = debtId_;
    const bool forProposal = proposal();
    loading_ = true;
    Q_EMIT changed();
    bool enabled = false;
    OrderedJson data = OrderedJson::object();
    OrderedJson capabilities = OrderedJson::object();
    QString failure;
    try {
        capabilities = co_await service_->capabilities(actor);
        // Tested before any member is used: the page may have been destroyed during the wait, and
        // service_ with it.
        if (!self || serial != serial_)
            co_return;
        const OrderedJson *flag = capabilities.find(u"enabled");
        // A missing flag, or one that is not a boolean, means disabled. No data is then requested
        // and the page shows the unavailable text.
        enabled = flag && flag->isBool() && flag->toBool() && current();
        // A debt id asks for that agreement, no id asks for the list, and a proposal needs only
        // the capabilities, leaving data an empty object.
        if (enabled && !debtId.isEmpty())
            data = co_await service_->get(actor, DebtService::idPath(debtId));
        else if (enabled && !forProposal)
            data = co_await service_->get(actor);
    } catch (const WalletException &error) {
        // The handlers touch only locals and a static text, because the object may already be
        // gone; members wait for the check below.
        failure = error.message();
        enabled = false;
    } catch (...) {
        failure = unverifiedText();
        enabled = false;
    }
    if (!self || serial != serial_ || !current())
        co_return;
    loading_ = false;
    capabilities_ = capabilities;
    available_ = enabled;
    // A failed reload also clears what was shown before, so old agreements do not stay behind an
    // error. The capabilities are kept if they arrived before the failure.
    data_ = enabled ? data : OrderedJson::object();
    unavailableText_ = enabled ? QString()
                       : failure.isEmpty() ? QStringLiteral("Le service Dette est actuellement indisponible.")
                                           : failure;
    Q_EMIT changed();
}

// Builds one card per agreement, titled with the other party: for my_role "lender" it names the
// borrower and says "Vous prêtez". Any other role is shown as borrowing. Rows that are not objects
// are skipped, and data without an "agreements" array gives an empty list.
QVariantList DebtScreenState::cards() const
{
    QVariantList cards;
    const OrderedJson rows = data_.value(u"agreements");
    if (!rows.isArray())
        return cards;
    for (const OrderedJson &row : rows.elements()) {
        if (!row.isObject())
            continue;
        const QVariantMap agreement = toMap(row);
        const bool lender = shown(agreement.value(QStringLiteral("my_role"))) == u"lender";
        const QString currency = shown(agreement.value(QStringLiteral("currency")));
        // What the loan is worth at a glance: its capital, and what is left
        // to repay once it runs.
        QString amount = QStringLiteral("Capital · ") + financialMoneyText(agreement.value(QStringLiteral("principal")), currency);
        // The remainder appears only once something was repaid: with repaid_amount "0.00" the card
        // shows the capital alone, with "40.00" it adds what is left.
        if (present(agreement, "remaining_amount") && positive(agreement.value(QStringLiteral("repaid_amount"))))
            amount += QStringLiteral(" · reste ") + financialMoneyText(agreement.value(QStringLiteral("remaining_amount")), currency);
        cards.append(QVariantMap{
            {QStringLiteral("amount"), amount},
            {QStringLiteral("debtId"), shown(agreement.value(QStringLiteral("debt_id")))},
            {QStringLiteral("title"),
             personText(agreement, lender ? QStringLiteral("borrower") : QStringLiteral("lender"))},
            {QStringLiteral("subtitle"),
             (lender ? QStringLiteral("Vous prêtez") : QStringLiteral("Vous empruntez")) + QStringLiteral(" · ")
                 + statusText(agreement) + u'\n' + QStringLiteral("Échéance · ")
                 + dateText(agreement.value(QStringLiteral("due_date")))},
        });
    }
    return cards;
}

QString DebtScreenState::detailStatus() const
{
    // A single debt comes wrapped under "agreement", unlike the rows of the list. Without that key
    // the status is empty and detailTerms() says the agreement is unavailable.
    const QVariantMap agreement = mapAt(toMap(data_), QStringLiteral("agreement"));
    return agreement.isEmpty() ? QString() : statusText(agreement);
}

QString DebtScreenState::detailTerms() const
{
    const QVariantMap agreement = mapAt(toMap(data_), QStringLiteral("agreement"));
    return agreement.isEmpty() ? QStringLiteral("Accord indisponible.") : termsText(agreement);
}

QString DebtScreenState::unverifiedText()
{
    return QStringLiteral("Zorvane n’a pas pu vérifier cette demande. Actualisez avant de réessayer.");
}

QString DebtScreenState::automaticCollectionText()
{
    return QStringLiteral(
        "Après la fin du jour d’échéance à Kinshasa, un transfert Money personnel reçu d’une autre personne sur le "
        "compte désigné, dans la devise du prêt, peut rembourser la dette. Zorvane attend la fin du délai "
        "d’annulation de dix minutes. Seule la partie du transfert encore disponible peut être utilisée, à hauteur "
        "du reste dû, sans frais de remboursement automatique. Les transferts contestés ou annulés, les transferts "
        "entre vos comptes, les dépôts, les remboursements reçus et le solde déjà détenu sont exclus. L’emprunteur "
        "peut retirer son autorisation avec son PIN et continuer à rembourser manuellement.");
}

// Lateness is looked at only for an active loan, so a repaid one never reads "En retard". An
// unknown status gets a neutral text instead of the service's raw word.
QString DebtScreenState::statusText(const QVariantMap &agreement)
{
    const QString status = shown(agreement.value(QStringLiteral("status")));
    if (status == u"proposed")
        return QStringLiteral("En attente d’accord");
    if (status == u"accepted")
        return QStringLiteral("Signé · versement en attente");
    if (status == u"active")
        return isTrue(agreement.value(QStringLiteral("is_overdue"))) ? QStringLiteral("En retard")
                                                                      : QStringLiteral("En cours");
    if (status == u"repaid")
        return QStringLiteral("Remboursé");
    if (status == u"declined")
        return QStringLiteral("Refusé");
    if (status == u"cancelled")
        return QStringLiteral("Annulé");
    return QStringLiteral("État à vérifier");
}

// Gives "name · number". A blank name becomes "Contact Zorvane", the number is sought under two
// keys in turn, and without either the name stands alone.
QString DebtScreenState::personText(const QVariantMap &agreement, const QString &partyKey)
{
    const QVariantMap party = mapAt(agreement, partyKey);
    QString name = shown(party.value(QStringLiteral("display_name"))).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Contact Zorvane");
    QString number = shown(party.value(QStringLiteral("account_number")));
    if (number.isEmpty())
        number = shown(party.value(QStringLiteral("zorvane_account_number")));
    return number.isEmpty() ? name : name + QStringLiteral(" · ") + number;
}

// Accepts a QDateTime or a text, and brings both to ISO text so that one path handles them. What
// cannot be read gives a dash.
QString DebtScreenState::dateText(const QVariant &value)
{
    const QString text = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODateWithMs)
                                                                 : shown(value).trimmed();
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A bare day has no time zone and must not be shifted. An impossible one, such as 30 February,
    // fits the pattern but fails to parse and gives the dash.
    if (day.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
    }
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return QStringLiteral("—");
    // A moment written without a zone is parsed as local time; its day is shown as written,
    // independent of the device's zone.
    if (moment.timeSpec() == Qt::LocalTime)
        return moment.date().toString(QStringLiteral("dd/MM/yyyy"));
    // 3600 seconds is UTC+1, Kinshasa's time. A moment at 23:30 UTC on the 9th is 00:30 on the
    // 10th there, so the 10th is shown.
    return moment.toTimeZone(QTimeZone(3600)).date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Looks for a non-zero digit in the text, which avoids converting money to floating point: "0.00"
// and an empty text give false, "0.05" gives true. The sign is not read, so "-5" counts too.
bool DebtScreenState::positive(const QVariant &value)
{
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    return shown(value).contains(nonZero);
}

// Builds the terms one line each, for both a quote and a stored agreement's map. With interest but
// without a positive commission rate or a cap, no commission line is added at all, rather than one
// with a gap in it.
QString DebtScreenState::termsText(const QVariantMap &agreement)
{
    const QString currency = shown(agreement.value(QStringLiteral("currency")));
    const auto money = [&](const char *key) { return financialMoneyText(agreement.value(QLatin1String(key)), currency); };
    QStringList lines{
        QStringLiteral("Prêteur · ") + personText(agreement, QStringLiteral("lender")),
        QStringLiteral("Emprunteur · ") + personText(agreement, QStringLiteral("borrower")),
        QStringLiteral("Capital · ") + money("principal"),
        QStringLiteral("Intérêt fixe · ") + shown(agreement.value(QStringLiteral("interest_percent"))) + QStringLiteral(" % (")
            + money("interest_amount") + u')',
        QStringLiteral("Total dû par l’emprunteur · ") + money("total_due"),
    };
    // One commission line: none without interest, else its rate and cap.
    if (!positive(agreement.value(QStringLiteral("interest_percent"))))
        lines.append(QStringLiteral("Commission Zorvane · aucune pour un prêt sans intérêt."));
    else if (positive(agreement.value(QStringLiteral("commission_percent"))) && present(agreement, "max_commission_amount"))
        lines.append(QStringLiteral("Commission Zorvane · ") + shown(agreement.value(QStringLiteral("commission_percent")))
                     + QStringLiteral(" % des intérêts remboursés, jusqu’à ") + money("max_commission_amount")
                     + QStringLiteral(". Elle est déduite des intérêts reversés au prêteur."));
    if (present(agreement, "lender_net_total"))
        lines.append(QStringLiteral("Total net au prêteur si tout est remboursé · ") + money("lender_net_total"));
    lines.append(QStringLiteral("Échéance · ") + dateText(agreement.value(QStringLiteral("due_date")))
                 + QStringLiteral(" (Kinshasa)"));
    const QString note = shown(agreement.value(QStringLiteral("note"))).trimmed();
    if (!note.isEmpty())
        lines.append(QStringLiteral("Motif · ") + note);
    // The withdrawal is tested first, so it wins even if automatic_collection is still true in the
    // same agreement.
    if (present(agreement, "automatic_collection_revoked_at"))
        lines.append(QStringLiteral("Autorisation de remboursement automatique retirée."));
    else if (isTrue(agreement.value(QStringLiteral("automatic_collection"))))
        lines.append(automaticCollectionText());
    else
        lines.append(QStringLiteral("Remboursement manuel par l’emprunteur."));
    return lines.join(u'\n');
}

QCoro::Task<std::optional<OrderedJson>> DebtScreenState::confirm(QString path, OrderedJson body, QString title)
{
    // Taken before anything suspends, so the signature is held to the state in which the action
    // began. Passing it on selects the overload that does the work.
    const std::function<bool()> check = actionCheck();
    QCoro::Task<std::optional<OrderedJson>> signing = confirm(std::move(path), std::move(body), std::move(title), check);
    std::optional<OrderedJson> answer = co_await std::move(signing);
    co_return answer;
}

// Handles one typed PIN and may run several times for one request. Each run works on its own copy
// of the body, so a refused PIN does not remain in the next attempt. Failures are returned as
// refusals, not thrown, and only success fills request.answer.
QCoro::Task<PinValidationResult> DebtScreenState::sign(QString pin, SignedRequest request)
{
    const QPointer<DebtScreenState> self(this);
    // Repeated for each PIN, since the session can change while the dialog is open.
    if (!request.check || !request.check())
        co_return PinValidationResult::refused(QStringLiteral("Session modifiée."));
    OrderedJson signedBody = request.body;
    signedBody.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    // The route reads its key in the body: the door puts there the one it
    // keeps for this signature's intent.
    signedBody.set(QStringLiteral("idempotency_key"), OrderedJson());
    // The body has its PIN by now, so this parameter is wiped before the wait for the service
    // rather than after it.
    wipeSecret(pin);
    QString refusal;
    try {
        OrderedJson answer = co_await service_->post(request.actor, request.path, std::move(signedBody));
        if (!self)
            co_return PinValidationResult::refused();
        *request.answer = std::move(answer);
        co_return PinValidationResult::accepted(QString());
    } catch (const WalletException &error) {
        refusal = error.message();
    } catch (...) {
        refusal = unverifiedText();
    }
    co_return PinValidationResult::refused(refusal);
}

// Returns the service's answer, or nothing for every other end: failed check, no PIN set up,
// cancelled dialog, refusal or changed session. The caller cannot tell these apart by the result.
QCoro::Task<std::optional<OrderedJson>> DebtScreenState::confirm(QString path, OrderedJson body, QString title,
                                                                 std::function<bool()> check)
{
    const QPointer<DebtScreenState> self(this);
    if (!check || !check())
        co_return std::nullopt;
    // Asked before the dialog opens, because a user without a transaction PIN could type nothing
    // valid there; the notice says where to set one.
    if (!TrustFlow::hasPin(auth_)) {
        setNotice(QStringLiteral("Configurez votre PIN de transaction dans les réglages de sécurité."));
        co_return std::nullopt;
    }
    // Actor, path and body are fixed here, so what gets signed is what the action started with,
    // whatever the page shows by then.
    SignedRequest request;
    request.actor = bound_->actor;
    request.path = path;
    request.body = body;
    request.check = check;
    // The door keys the signed request: the same intent keeps its key
    // across a page change, a sign-in and a restart.
    request.answer = std::make_shared<std::optional<OrderedJson>>();
    // The validator can return only a PinValidationResult, so the service's answer travels in this
    // shared holder. Copies of the request made for each attempt all point to the same one.
    const std::shared_ptr<std::optional<OrderedJson>> answer = request.answer;
    bool accepted = false;
    if (askPin_) {
        // A test's script types the PIN; a refusal the dialog would show
        // under its keypad becomes the notice.
        QCoro::Task<std::optional<QString>> typing = askPin_(title);
        const std::optional<QString> pin = co_await std::move(typing);
        // An empty PIN answer means the question was cancelled, which ends without a notice.
        if (!self || !pin)
            co_return std::nullopt;
        QCoro::Task<PinValidationResult> signing = sign(*pin, request);
        const PinValidationResult result = co_await std::move(signing);
        if (!self)
            co_return std::nullopt;
        accepted = result.isValid;
        if (!accepted && result.errorMessage)
            setNotice(*result.errorMessage);
    } else {
        const QPointer<DebtScreenState> where(this);
        // The lambda is not itself a coroutine: it returns the task of sign() or debtSignGone().
        // The arguments are copied into that task, so it does not depend on the lambda's captures
        // once it is running.
        const PinValidator validator = [where, request](QString pin) -> QCoro::Task<PinValidationResult> {
            if (!where)
                return debtSignGone();
            return where->sign(std::move(pin), request);
        };
        const std::optional<QString> subtitle = QStringLiteral("Confirmez avec votre PIN de transaction.");
        QCoro::Task<std::optional<PinValidationResult>> asking = showPinDialog(this, validator, title, subtitle);
        const std::optional<PinValidationResult> result = co_await std::move(asking);
        if (!self)
            co_return std::nullopt;
        accepted = result && result->isValid;
    }
    // An accepted PIN is not enough: if the session changed meanwhile, the answer is withheld from
    // the new one. The service may have taken the request by then, so an empty result does not
    // prove that nothing was signed.
    if (!accepted || !current() || !answer->has_value())
        co_return std::nullopt;
    std::optional<OrderedJson> signedAnswer = *answer;
    co_return signedAnswer;
}
