/*
 * Loads the register of partner banks and turns its JSON rows into cards, fact lines and routes
 * for QML. A load runs as a coroutine whose answer is applied only if no newer load and no session
 * change came in between. Rows are addressed by their position in banks_, so an index is
 * meaningful only until the list is replaced. To edit a bank, its full record is read and merged
 * into its row, editorReady is emitted, and bindDialog then hands the record to the editor. The
 * dialogs' results come back through actionFinished and editorFinished, which set a notice and
 * reload the list.
 */
#include "root_partner_banks_screen_state.h"

#include "foundation/shell/exact_money.h"

#include "root_bank_branches_state.h"
#include "root_finance_rules.h"
#include "root_partner_bank_decision_state.h"
#include "root_partner_bank_editor_state.h"
#include "root_partner_bank_payment_state.h"

#include "professional/bankdesk/partner_bank.h"
#include "client/core/wallet_exception.h"
#include "operators/root/workspace/root_provider.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

using RootFinanceRules::chip;
using RootFinanceRules::orText;
using RootFinanceRules::textOf;

namespace {

// The first text of a pair is the key that loadNow sends as the status; "all" is the exception and
// sends no status.
const QList<RootFinanceRules::FilterKey> bankFilterKeys{{"all", "Tous statuts"},
                                                             {"pending", "En attente"},
                                                             {"active", "Actifs"},
                                                             {"suspended", "Suspendus"},
                                                             {"terminated", "Résiliés"}};

QString nameOf(const OrderedJson &bank)
{
    return orText(orText(textOf(bank, u"bank_name"), textOf(bank, u"name")), QStringLiteral("-"));
}

// An empty result means that the row has no bank_id. The id is percent-encoded because it goes
// into a query string: "A&B" becomes "?bank_id=A%26B" and cannot add a second parameter.
QString bankRoute(const OrderedJson &bank, const char *path)
{
    const QString id = textOf(bank, u"bank_id");
    if (id.isEmpty())
        return QString();
    return QString::fromLatin1(path) + QStringLiteral("?bank_id=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

RootPartnerBanksScreenState::RootPartnerBanksScreenState(QObject *parent)
    : QObject(parent)
    , root_(RootProvider::current())
{
    if (root_) {
        // The epoch is noted before connecting, so that sessionChanged can tell a new session from
        // a signal that leaves the session as it was.
        sessionRevision_ = root_->sessionEpoch();
        connect(root_, &RootProvider::changed, this, &RootPartnerBanksScreenState::sessionChanged);
    }
    // The first load waits for the event loop, after the constructor has returned. With this as
    // the timer's context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] { load(false); });
}

RootPartnerBanksScreenState::~RootPartnerBanksScreenState()
{
    alive_ = false;
    ++generation_;
}

// An unknown key is ignored, and choosing the current one costs no request.
void RootPartnerBanksScreenState::setFilter(const QString &key)
{
    if (!RootFinanceRules::knownFilter(bankFilterKeys, key) || key == filter_)
        return;
    filter_ = key;
    Q_EMIT changed();
    load(false);
}

QVariantList RootPartnerBanksScreenState::filters() const
{
    return RootFinanceRules::filterOptions(bankFilterKeys);
}

int RootPartnerBanksScreenState::filterIndex() const
{
    return RootFinanceRules::filterIndex(bankFilterKeys, filter_);
}

// A new text starts no request: it is trimmed and sent by the next load, which the caller has to
// start.
void RootPartnerBanksScreenState::setSearch(const QString &text)
{
    if (text == search_)
        return;
    search_ = text;
    Q_EMIT changed();
}

QVariantList RootPartnerBanksScreenState::cards() const
{
    QVariantList out;
    for (const OrderedJson &bank : banks_) {
        // A row without these statuses is treated as still open, "pending" and "pending_payment",
        // for the label and the tone alike.
        const QString subscription = orText(textOf(bank, u"subscription_status"), QStringLiteral("pending"));
        const QString certification = orText(textOf(bank, u"certification_status"), QStringLiteral("pending_payment"));
        QVariantList chips{chip(RootFinanceRules::bankStatusLabel(bank, subscription), RootFinanceRules::subscriptionTone(subscription)),
                           chip(RootFinanceRules::bankStatusLabel(bank, certification),
                                RootFinanceRules::certificationTone(certification))};
        const bool provisional = PartnerBankRules::isProvisional(&bank);
        if (provisional)
            chips.append(chip(QStringLiteral("Références provisoires"), QStringLiteral("warning")));
        // Once the onboarding fee is paid (or waived) the card says so and
        // offers no payment: only an unsettled fee is paid from here.
        const QString fee = textOf(bank, u"onboarding_fee_status");
        // A missing or unknown fee status counts as unsettled, so canPay stays true for it.
        const bool feeSettled = fee == u"paid" || fee == u"waived";
        if (feeSettled)
            chips.append(chip(fee == u"paid" ? QStringLiteral("Frais de création payés")
                                             : QStringLiteral("Frais de création dispensés"),
                              QStringLiteral("success")));
        // The card's tone follows the subscription alone; the certification colours only its own
        // chip. Cards keep the order of banks_, so a card's position is the index that facts,
        // editNow and bindDialog take.
        out.append(QVariantMap{
            {QStringLiteral("bankId"), textOf(bank, u"bank_id")},
            {QStringLiteral("name"), nameOf(bank)},
            {QStringLiteral("subtitle"), orText(textOf(bank, u"country_code"), QStringLiteral("-")) + QStringLiteral(" · ")
                                             + orText(textOf(bank, u"swift_bic"), QStringLiteral("-"))},
            {QStringLiteral("tone"), RootFinanceRules::subscriptionTone(subscription)},
            {QStringLiteral("chips"), chips},
            {QStringLiteral("certifyLabel"), provisional ? QStringLiteral("Activation provisoire") : QStringLiteral("Certification")},
            {QStringLiteral("canPay"), !feeSettled},
        });
    }
    return out;
}

// The task starts at the call and goes on after its handle is dropped here, so load returns at the
// first wait and the result is told through changed.
void RootPartnerBanksScreenState::load(bool silent)
{
    QCoro::Task<void> running = loadNow(silent);
    Q_UNUSED(running);
}

// The silent flag only suppresses the notice when refreshing an already loaded list fails; a
// failed first load sets error_ either way.
QCoro::Task<void> RootPartnerBanksScreenState::loadNow(bool silent)
{
    if (!alive_ || !root_)
        co_return;
    QPointer<RootPartnerBanksScreenState> self(this);
    QPointer<RootProvider> root = root_;
    // Of two overlapping loads only the later one writes its result: if load 4 is still waiting
    // when load 5 starts, it finds generation_ at 5 and returns without touching loading_.
    const quint64 generation = ++generation_;
    const qint64 epoch = root->sessionEpoch();
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    const QString searchText = search_.trimmed();
    std::optional<QString> status;
    if (filter_ != u"all")
        status = filter_;
    std::optional<QString> search;
    if (!searchText.isEmpty())
        search = searchText;
    OrderedJson answer = OrderedJson::object();
    bool failed = false;
    try {
        QCoro::Task<OrderedJson> read = root->listPartnerBanks(search, status);
        answer = co_await std::move(read);
    } catch (const std::exception &) {
        failed = true;
    }
    // self is tested first, because the next operands read members of an object that may be gone
    // after the wait. Comparing the epoch catches a session change even before sessionChanged has
    // run.
    if (!self || !alive_ || generation != generation_ || !root || root->sessionEpoch() != epoch)
        co_return;
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    const OrderedJson *list = answer.isObject() ? answer.find(u"banks") : nullptr;
    // A missing success field is accepted, only an explicit false refuses. An answer whose banks
    // is not an array counts as failed and leaves the old list in place.
    const bool good = !failed && !(success && success->isBool() && !success->toBool()) && list && list->isArray();
    loading_ = false;
    if (good) {
        banks_ = RootFinanceRules::objectRows(answer, u"banks");
        const OrderedJson *total = answer.find(u"total");
        // At most 15 digits, so toLongLong cannot overflow. A total such as 12.5 or 1e3 does not
        // match and is shown as 0.
        static const QRegularExpression integer(QStringLiteral("\\A-?[0-9]{1,15}\\z"));
        total_ = total && total->isNumber() && integer.match(total->numberText()).hasMatch() ? total->numberText().toLongLong() : 0;
        loaded_ = true;
        root->partnerBanksRead();
    } else if (!loaded_) {
        // After an exception the answer is still the empty object, so the fixed text is shown;
        // otherwise the service's own text comes first.
        const QString text = textOf(answer, u"error");
        error_ = text.isEmpty() ? QStringLiteral("La liste des banques ne peut pas être chargée. Réessayez.") : text;
    } else if (!silent) {
        setNotice(QStringLiteral("Actualisation impossible. La liste affichée est conservée."), QStringLiteral("danger"));
    }
    Q_EMIT changed();
}

void RootPartnerBanksScreenState::sessionChanged()
{
    if (!root_ || root_->sessionEpoch() == sessionRevision_)
        return;
    sessionRevision_ = root_->sessionEpoch();
    // Loads under way belong to the former session and are outdated by this step. They then return
    // without clearing loading_, which is why it is cleared here.
    ++generation_;
    banks_.clear();
    total_ = 0;
    loaded_ = loading_ = opening_ = false;
    error_.clear();
    notice_.clear();
    editorRecord_.reset();
    Q_EMIT changed();
}

QVariantList RootPartnerBanksScreenState::facts(int index) const
{
    QVariantList out;
    if (index < 0 || index >= banks_.size())
        return out;
    const OrderedJson &bank = banks_.at(index);
    // An empty value keeps its line and reads "Non renseigné".
    const auto fact = [&out](const QString &label, const QString &value) {
        out.append(QVariantMap{{QStringLiteral("label"), label},
                               {QStringLiteral("value"), value.isEmpty() ? QStringLiteral("Non renseigné") : value}});
    };
    const auto heading = [&out](const QString &text) { out.append(QVariantMap{{QStringLiteral("heading"), text}}); };
    // Amounts and the share fall back to "0", so a missing one is formatted as zero and does not
    // read "Non renseigné".
    const auto or0 = [&bank](QStringView key) { return orText(textOf(bank, key), QStringLiteral("0")); };
    fact(QStringLiteral("Pays"), textOf(bank, u"country_code"));
    fact(QStringLiteral("Raison sociale"), textOf(bank, u"legal_name"));
    fact(QStringLiteral("Agrément (si applicable)"), textOf(bank, u"license_number"));
    fact(QStringLiteral("Code de compte de règlement"), textOf(bank, u"settlement_account_code"));
    fact(QStringLiteral("SWIFT / BIC"), textOf(bank, u"swift_bic"));
    heading(QStringLiteral("Conditions financières"));
    fact(QStringLiteral("IBAN du compte pool"), textOf(bank, u"pool_account_iban"));
    fact(QStringLiteral("Compte Zorvane · USD"), textOf(bank, u"pool_account_usd"));
    fact(QStringLiteral("Compte Zorvane · CDF"), textOf(bank, u"pool_account_cdf"));
    // Amounts in the shared money form, the share as a percentage.
    const QString feeCurrency = orText(textOf(bank, u"onboarding_fee_currency"), QStringLiteral("USD"));
    fact(QStringLiteral("Abonnement mensuel"), financialMoneyText(or0(u"subscription_fee_monthly"), u"USD"));
    fact(QStringLiteral("Frais de création"), financialMoneyText(or0(u"onboarding_fee_amount"), feeCurrency));
    fact(QStringLiteral("Paiement"),
         RootFinanceRules::bankStatusLabel(bank, orText(textOf(bank, u"onboarding_fee_status"), QStringLiteral("pending"))));
    fact(QStringLiteral("Total payé"), financialMoneyText(or0(u"onboarding_paid_total"), feeCurrency));
    fact(QStringLiteral("Part Zorvane"), financialPercentText(or0(u"zorvane_revenue_share_pct")));
    heading(QStringLiteral("Contact"));
    fact(QStringLiteral("Email"), textOf(bank, u"contact_email"));
    fact(QStringLiteral("Téléphone"), textOf(bank, u"contact_phone"));
    fact(QStringLiteral("Site web"), textOf(bank, u"website_url"));
    return out;
}

QString RootPartnerBanksScreenState::displayName(int index) const
{
    return index >= 0 && index < banks_.size() ? nameOf(banks_.at(index)) : QString();
}

QVariantMap RootPartnerBanksScreenState::bankValue(int index) const
{
    return index >= 0 && index < banks_.size() ? banks_.at(index).toQJson().toVariant().toMap() : QVariantMap();
}

QString RootPartnerBanksScreenState::staffRoute(int index) const
{
    return index >= 0 && index < banks_.size() ? bankRoute(banks_.at(index), "/bank/admin") : QString();
}

QString RootPartnerBanksScreenState::portalRoute(int index) const
{
    return index >= 0 && index < banks_.size() ? bankRoute(banks_.at(index), "/bank/partner-portal") : QString();
}

void RootPartnerBanksScreenState::editBank(int index)
{
    QCoro::Task<void> running = editNow(index);
    Q_UNUSED(running);
}

QCoro::Task<void> RootPartnerBanksScreenState::editNow(int index)
{
    if (opening_ || !root_)
        co_return;
    // An index outside the list, such as -1, means a new bank: nothing is read, and editorCreates_
    // makes bindDialog open the editor without a record.
    if (index < 0 || index >= banks_.size()) {
        editorRecord_.reset();
        editorCreates_ = true;
        Q_EMIT editorReady();
        co_return;
    }
    QPointer<RootPartnerBanksScreenState> self(this);
    QPointer<RootProvider> root = root_;
    const qint64 epoch = root->sessionEpoch();
    // The row is copied, since a reload during the wait can replace banks_ and put another bank at
    // this index.
    const OrderedJson row = banks_.at(index);
    opening_ = true;
    Q_EMIT changed();
    std::optional<OrderedJson> detail;
    try {
        QCoro::Task<std::optional<OrderedJson>> read = root->getPartnerBank(textOf(row, u"bank_id"));
        detail = co_await std::move(read);
    } catch (const std::exception &) {
        detail.reset();
    }
    if (!self || !alive_)
        co_return;
    // Cleared before the session and answer checks, so that neither early return leaves editing
    // blocked.
    opening_ = false;
    if (!root || root->sessionEpoch() != epoch) {
        Q_EMIT changed();
        co_return;
    }
    if (!detail || !detail->isObject()) {
        setNotice(QStringLiteral("La fiche bancaire ne peut pas être chargée. Réessayez."), QStringLiteral("danger"));
        co_return;
    }
    // The detail's members replace those of the row, and keys found only in the row are kept:
    // {a:1, b:2} with detail {b:3, c:4} gives {a:1, b:3, c:4}.
    OrderedJson record = row;
    for (const OrderedJson::Member &member : detail->members())
        record.set(member.first, member.second);
    // Stored before editorReady is emitted, because a connected slot may call bindDialog during
    // the signal.
    editorRecord_ = record;
    editorCreates_ = false;
    Q_EMIT changed();
    Q_EMIT editorReady();
}

void RootPartnerBanksScreenState::bindDialog(QObject *dialog, int index) const
{
    // The editor is handled before the index is checked, as a new bank has no row in the list.
    if (auto *editor = qobject_cast<RootPartnerBankEditorState *>(dialog)) {
        editor->open(editorCreates_ ? std::nullopt : editorRecord_);
        return;
    }
    if (index < 0 || index >= banks_.size())
        return;
    const OrderedJson &bank = banks_.at(index);
    if (auto *decision = qobject_cast<RootPartnerBankDecisionState *>(dialog))
        decision->open(bank, decision->certification());
    else if (auto *payment = qobject_cast<RootPartnerBankPaymentState *>(dialog))
        payment->open(bank);
    else if (auto *branches = qobject_cast<RootBankBranchesState *>(dialog))
        branches->open(bank);
}

void RootPartnerBanksScreenState::setNotice(const QString &text, const QString &tone)
{
    notice_ = text;
    noticeTone_ = tone;
    Q_EMIT changed();
}

// The notice is set before the reload, and a successful load leaves it in place, so the message
// stays above the fresh list.
void RootPartnerBanksScreenState::actionFinished(bool applied, const QString &message)
{
    setNotice(message, applied ? QStringLiteral("success") : QStringLiteral("warning"));
    if (applied)
        load(false);
}

void RootPartnerBanksScreenState::editorFinished(bool applied)
{
    if (!applied || !root_)
        return;
    // The provider's message is preferred; the fallback depends on editorCreates_, which still
    // holds the mode the editor was opened in.
    const std::optional<QString> message = root_->partnerBankActionMessage();
    const QString fallback = editorCreates_ ? QStringLiteral("Fiche créée en attente de certification.")
                                            : QStringLiteral("Informations bancaires enregistrées.");
    setNotice(message && !message->isEmpty() ? *message : fallback, QStringLiteral("success"));
    load(false);
}
