#include "professional/bankdesk/bank_deposit_desk.h"

#include "foundation/shell/formatter.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "professional/bankdesk/bank_cash_target.h"
#include "personal/withdrawal/cash_deposit_request_service.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/outcome_members.h"
#include "client/services/financial_funding_service.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/published_account_number.h"
#include "foundation/wallet/wallet_desk.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/payment_step_checks.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroSignal>
#include <cmath>
#include <QJsonObject>
#include <QPointer>

using outcome_members::isTrue;
using outcome_members::member;
using outcome_members::textOf;

const QString BankDepositDesk::recordedText = QStringLiteral(
    "Ticket de dépôt enregistré. Le crédit attend le contrôle d’un gérant affecté ou d’un Root indépendant.");
const QString BankDepositDesk::unexpectedText =
    QStringLiteral("Le dépôt n’a pas pu être confirmé. Consultez les tickets de la banque et recherchez la référence "
                   "du reçu avant de réessayer.");
const QString BankDepositDesk::notConfirmedText =
    QStringLiteral("Le dépôt n’a pas pu être confirmé. Vérifiez les tickets de la banque avant de réessayer avec la "
                   "même référence bancaire.");

namespace {

const QString depositDeskFifteenDigits = QStringLiteral("Saisissez un numéro Zorvane complet à 15 chiffres.");
const QString depositDeskRequestRefused = QStringLiteral("Cette demande ne correspond plus à votre guichet.");

// A map's member as text (numbers by their literal); empty when absent.
QString depositDeskText(const std::optional<OrderedJson> &map, QStringView key)
{
    return map ? textOf(*map, key) : QString();
}

QList<OrderedJson> depositDeskMaps(const OrderedJson *list)
{
    QList<OrderedJson> maps;
    if (!list || !list->isArray())
        return maps;
    for (const OrderedJson &entry : list->elements())
        if (entry.isObject())
            maps.append(entry);
    return maps;
}

// `can_receive_<cur>` says no only by `false` or the number 0.
bool depositDeskRefuses(const OrderedJson *value)
{
    if (!value)
        return false;
    if (value->isBool())
        return !value->toBool();
    return value->isNumber() && moneyToDouble(*value) == 0.0;
}

QString depositDeskReasons(const OrderedJson &record, const QString &cur)
{
    const OrderedJson *reasons = member(record, QString(QStringLiteral("readiness_reasons_") + cur));
    QStringList texts;
    if (reasons && reasons->isArray())
        for (const OrderedJson &reason : reasons->elements())
            if (reason.isString() && !reason.toString().trimmed().isEmpty())
                texts.append(reason.toString().trimmed());
    return texts.join(QStringLiteral(" · "));
}

QVariantMap depositDeskRow(const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

BankDepositDesk::BankDepositDesk(PaymentHolders holders, PinAsk askPin, QObject *parent)
    : QObject(parent), holders_(std::move(holders)), askPin_(std::move(askPin)), outcome_(new MoneyStepOutcome(this))
{
    chooser_ = new CashDepositRequestChooserState(holders_.auth, holders_.wallet, this);
    connect(outcome_, &MoneyStepOutcome::changed, this, &BankDepositDesk::changed);
}

BankDepositDesk::~BankDepositDesk()
{
    *alive_ = false;
}

void BankDepositDesk::setScope(Scope scope)
{
    scope_ = std::move(scope);
}

CashDepositRequestService &BankDepositDesk::requests()
{
    if (!requests_)
        requests_ = std::make_unique<CashDepositRequestService>(*holders_.client);
    return *requests_;
}

QString BankDepositDesk::actorId() const
{
    return scope_.actorId ? scope_.actorId() : QString();
}

qint64 BankDepositDesk::epoch() const
{
    return scope_.epoch ? scope_.epoch() : 0;
}

bool BankDepositDesk::actorCurrent(qint64 e) const
{
    return scope_.actorIsCurrent && scope_.actorIsCurrent(e);
}

std::optional<OrderedJson> BankDepositDesk::staff() const
{
    return scope_.staff ? scope_.staff() : std::nullopt;
}

bool BankDepositDesk::isRoot() const
{
    return scope_.isRoot && scope_.isRoot();
}

void BankDepositDesk::say(const QString &text, int tone, const QString &key)
{
    // Without a feedback host an error of the deposit tab goes to its banner.
    if (!feedbackHost_ && tone == OperationFeedbackTone::Error && scope_.tab && scope_.tab() == depositTab) {
        resultText_ = text;
        recorded_ = false;
        Q_EMIT changed();
        return;
    }
    Q_EMIT notice(text, tone, key);
}

void BankDepositDesk::refuseAt(const QString &field, const QString &text)
{
    using Place = PageToldOutcome::Place;
    refusalField_ = field;
    const Place place = field == u"customer" ? Place::Recipient : field == u"amount" ? Place::Amount : Place::Code;
    outcome_->refuse(MoneyStepNames::bankDeposit, place, text);
    Q_EMIT changed();
}

void BankDepositDesk::forgetRefusal(QStringView field)
{
    if (refusalField_ != field)
        return;
    refusalField_.clear();
    outcome_->dismiss();
}

QString BankDepositDesk::customerError() const
{
    return refusalField_.isEmpty() ? outcome_->recipientText() : fieldRefusal(u"customer");
}

QString BankDepositDesk::amountError() const
{
    return refusalField_.isEmpty() ? outcome_->amountText() : fieldRefusal(u"amount");
}

QString BankDepositDesk::outcomeText() const
{
    if (!refusalField_.isEmpty())
        return QString();
    // A refusal at a place with no field of its own is told here.
    return outcome_->place() == PageToldOutcome::Place::Code ? outcome_->text() : outcome_->actionText();
}

void BankDepositDesk::setFeedbackHost(bool present)
{
    if (feedbackHost_ == present)
        return;
    feedbackHost_ = present;
    Q_EMIT changed();
}

// ---- who may record, at which bank and branch ------------------------------------------

std::optional<OrderedJson> BankDepositDesk::tellerDepositAssignment() const
{
    const AuthProvider *auth = holders_.auth;
    if (!auth)
        return std::nullopt;
    const AppRole role = AppPermissions::parseRole(auth->userTypeText());
    if (role != AppRole::bankStaff && role != AppRole::bankAdmin)
        return std::nullopt;
    const std::optional<OrderedJson> record = staff();
    if (!record || textOf(*record, u"user_id") != auth->userIdText() || textOf(*record, u"role") != u"teller")
        return std::nullopt;
    const QString desk = textOf(*record, u"desk_type");
    if (desk != u"zorvane_external" && desk != u"both")
        return std::nullopt;
    if (textOf(*record, u"bank_id").isEmpty())
        return std::nullopt;
    return record;
}

bool BankDepositDesk::canCreateDeposit() const
{
    return isRoot() || hasTellerAssignment();
}

QString BankDepositDesk::assignedDepositBranchId() const
{
    return depositDeskText(tellerDepositAssignment(), u"branch_id");
}

std::optional<OrderedJson> BankDepositDesk::rootDepositContext() const
{
    if (!isRoot() || !scope_.dashboard)
        return std::nullopt;
    const std::optional<OrderedJson> board = scope_.dashboard();
    if (!board)
        return std::nullopt;
    const OrderedJson *context = member(*board, u"root_deposit_context");
    if (!context || !context->isObject())
        return std::nullopt;
    return *context;
}

QList<OrderedJson> BankDepositDesk::rootBankRecords() const
{
    const std::optional<OrderedJson> context = rootDepositContext();
    if (!context)
        return {};
    const OrderedJson banks = context->value(u"banks");
    return depositDeskMaps(&banks);
}

std::optional<OrderedJson> BankDepositDesk::selectedRootBank() const
{
    if (!rootBankId_)
        return std::nullopt;
    for (const OrderedJson &bank : rootBankRecords())
        if (textOf(bank, u"bank_id") == *rootBankId_)
            return bank;
    return std::nullopt;
}

std::optional<OrderedJson> BankDepositDesk::depositBank() const
{
    return isRoot() ? selectedRootBank() : tellerDepositAssignment();
}

QString BankDepositDesk::depositBankId() const
{
    return depositDeskText(depositBank(), u"bank_id");
}

QList<OrderedJson> BankDepositDesk::depositBranches() const
{
    const std::optional<OrderedJson> bank = depositBank();
    if (!bank)
        return {};
    const OrderedJson list = bank->value(isRoot() ? u"branches" : u"deposit_branches");
    return depositDeskMaps(&list);
}

std::optional<OrderedJson> BankDepositDesk::selectedDepositBranch() const
{
    const QString assigned = isRoot() ? QString() : assignedDepositBranchId();
    const QString wanted = !assigned.isEmpty() ? assigned : chosenBranchId_.value_or(QString());
    if (wanted.isEmpty())
        return std::nullopt;
    for (const OrderedJson &branch : depositBranches())
        if (textOf(branch, u"branch_id") == wanted)
            return branch;
    return std::nullopt;
}

QString BankDepositDesk::selectedDepositBranchId() const
{
    const QString assigned = isRoot() ? QString() : assignedDepositBranchId();
    if (!assigned.isEmpty())
        return assigned;
    return depositDeskText(selectedDepositBranch(), u"branch_id");
}

QString BankDepositDesk::requestId() const
{
    return request_ ? textOf(*request_, u"request_id") : QString();
}

std::optional<QString> BankDepositDesk::bankDepositUnavailable(const QString &currencyCode) const
{
    const QString upper = currencyCode.toUpper();
    const QString cur = currencyCode.toLower();
    const bool root = isRoot();
    const bool loaded = scope_.loadedOnce && scope_.loadedOnce();
    if (root && !rootDepositContext())
        return loaded ? QStringLiteral("Le contexte de dépôt root est indisponible. Actualisez le guichet.")
                      : QStringLiteral("Chargement des banques partenaires…");
    const std::optional<OrderedJson> bank = depositBank();
    if (!bank)
        return QStringLiteral("Choisissez la banque ayant reçu les fonds.");
    const std::optional<OrderedJson> branch = selectedDepositBranch();
    if (selectedDepositBranchId().isEmpty()) {
        if (root || !depositBranches().isEmpty())
            return QStringLiteral("Choisissez l’agence bancaire figurant sur le reçu.");
        return QStringLiteral("Aucun guichet actif ne permet de préparer un dépôt avec cette affectation.");
    }
    if (root) {
        const OrderedJson *can = branch ? member(*branch, QString(QStringLiteral("can_receive_") + cur)) : nullptr;
        if (!can || !can->isBool() || !can->toBool()) {
            const QString reasons = branch ? depositDeskReasons(*branch, cur) : QString();
            return !reasons.isEmpty()
                       ? reasons
                       : QStringLiteral("Aucun responsable indépendant ne peut valider ce dépôt en %1.").arg(upper);
        }
    } else if (branch) {
        const OrderedJson *count = member(*branch, u"eligible_approver_count");
        if (count && count->isNumber() && moneyToDouble(*count) == 0.0)
            return QStringLiteral("Aucun responsable indépendant ne peut valider ce dépôt.");
    }
    if (textOf(*bank, QString(QStringLiteral("pool_account_") + cur)).trimmed().isEmpty())
        return QStringLiteral("Le compte bancaire Zorvane en %1 n’est pas configuré. Contactez le responsable des "
                              "banques partenaires.")
            .arg(upper);
    if (depositDeskRefuses(member(*bank, QString(QStringLiteral("can_receive_") + cur)))) {
        const QString reasons = depositDeskReasons(*bank, cur);
        return !reasons.isEmpty() ? reasons
                                  : QStringLiteral("Cette banque ne peut pas recevoir ce dépôt actuellement. Vérifiez "
                                                   "sa certification et l’affectation des responsables.");
    }
    return std::nullopt;
}

// ---- what the tab shows ---------------------------------------------------------------

QVariantList BankDepositDesk::rootBanks() const
{
    QVariantList list;
    for (const OrderedJson &bank : rootBankRecords()) {
        const QString name = textOf(bank, u"bank_name").trimmed();
        list.append(QVariantMap{{QStringLiteral("value"), textOf(bank, u"bank_id")},
                                {QStringLiteral("label"), name.isEmpty() ? QStringLiteral("Banque partenaire") : name}});
    }
    return list;
}

int BankDepositDesk::rootBankIndex() const
{
    const QList<OrderedJson> banks = rootBankRecords();
    for (qsizetype i = 0; rootBankId_ && i < banks.size(); ++i)
        if (textOf(banks.at(i), u"bank_id") == *rootBankId_)
            return int(i);
    return -1;
}

QString BankDepositDesk::rootNoBankText() const
{
    const bool loaded = scope_.loadedOnce && scope_.loadedOnce();
    if (isRoot() && loaded && rootBankRecords().isEmpty())
        return QStringLiteral("Aucune banque partenaire disponible. Vérifiez les banques et leurs responsables depuis "
                              "l’espace root.");
    return QString();
}

bool BankDepositDesk::showBranchSelector() const
{
    if (isRoot())
        return true;
    return hasTellerAssignment() && assignedDepositBranchId().isEmpty();
}

bool BankDepositDesk::branchSelectable() const
{
    return !depositBranches().isEmpty() && !request_ && !busy();
}

QVariantList BankDepositDesk::branches() const
{
    QVariantList list;
    for (const OrderedJson &branch : depositBranches()) {
        QStringList parts;
        for (QStringView key : {QStringView(u"branch_name"), QStringView(u"city")}) {
            const QString part = textOf(branch, key).trimmed();
            if (!part.isEmpty())
                parts.append(part);
        }
        list.append(QVariantMap{{QStringLiteral("value"), textOf(branch, u"branch_id")},
                                {QStringLiteral("label"), parts.join(QStringLiteral(" · "))}});
    }
    return list;
}

int BankDepositDesk::branchIndex() const
{
    const QString id = depositDeskText(selectedDepositBranch(), u"branch_id");
    const QList<OrderedJson> all = depositBranches();
    for (qsizetype i = 0; !id.isEmpty() && i < all.size(); ++i)
        if (textOf(all.at(i), u"branch_id") == id)
            return int(i);
    return -1;
}

QString BankDepositDesk::branchQr() const
{
    if (isRoot() || !hasTellerAssignment() || !assignedDepositBranchId().isEmpty())
        return QString();
    const QString id = depositDeskText(selectedDepositBranch(), u"branch_id");
    return id.isEmpty() ? QString() : QStringLiteral("ZORVANE:BANK_BRANCH:") + id;
}

bool BankDepositDesk::amountLocked() const
{
    return request_ && !cashDepositRequestAmount(*request_).isEmpty();
}

QString BankDepositDesk::ticketDateText() const
{
    return ticketDate_.toString(QStringLiteral("yyyy-MM-dd"));
}

QString BankDepositDesk::ticketDateShown() const
{
    return Formatter::formatServiceTime(ticketDateText());
}

ZorvaneQrIdentity BankDepositDesk::targetIdentity() const
{
    return target_ ? targetIdentity_ : ZorvaneQrIdentity();
}

QString BankDepositDesk::targetTypeLabel() const
{
    return target_ ? bankCashTargetTypeLabel(*target_) : QString();
}

QString BankDepositDesk::targetInitials() const
{
    return target_ && targetIdentity_.isValid() ? bankCashInitials(targetIdentity_.displayName()) : QString();
}

QString BankDepositDesk::poolTitle() const
{
    const QString name = depositDeskText(depositBank(), u"bank_name").trimmed();
    return QStringLiteral("Compte Zorvane auprès de ") + (name.isEmpty() ? QStringLiteral("la banque") : name);
}

QString BankDepositDesk::poolAccount() const
{
    const QString label =
        depositDeskText(depositBank(), QString(QStringLiteral("pool_account_") + currency_.toLower())).trimmed();
    return label.isEmpty() ? QStringLiteral("Non configuré") : label;
}

QString BankDepositDesk::createdCode() const
{
    return created_ ? created_->ticketCode() : QString();
}

QString BankDepositDesk::createdCreator() const
{
    return created_ ? created_->depositCreatorText() : QString();
}

QString BankDepositDesk::customerInputForResolution() const
{
    const QString trimmed = customer_.trimmed();
    if (rememberedQr_ && rememberedNumber_ && trimmed == *rememberedNumber_)
        return *rememberedQr_;
    return trimmed;
}

// ---- the draft ------------------------------------------------------------------------

void BankDepositDesk::invalidateTarget()
{
    ++draftGeneration_;
    ++resolutionCounter_;
    target_.reset();
    targetIdentity_ = ZorvaneQrIdentity();
    resolvedReference_.reset();
    resolving_ = false;
}

void BankDepositDesk::clearTargetIdentity()
{
    invalidateTarget();
    rememberedQr_.reset();
    rememberedNumber_.reset();
}

void BankDepositDesk::setCustomerInput(const QString &text)
{
    const QString limited = text.left(300);
    if (limited == customer_ || request_ || busy())
        return;
    customer_ = limited;
    clearTargetIdentity();
    forgetRefusal(u"customer");
    Q_EMIT changed();
}

void BankDepositDesk::setAmountText(const QString &text)
{
    if (text == amount_ || amountLocked() || busy())
        return;
    amount_ = text;
    forgetRefusal(u"amount");
    Q_EMIT changed();
}

void BankDepositDesk::setNotes(const QString &text)
{
    if (text == notes_ || busy())
        return;
    notes_ = text;
    Q_EMIT changed();
}

void BankDepositDesk::setBankReference(const QString &text)
{
    // Kept whole: a reference cut to fit is another reference than the
    // bank's, so a long one is refused at submission instead.
    if (text == reference_ || busy())
        return;
    reference_ = text;
    forgetRefusal(u"reference");
    Q_EMIT changed();
}

QString BankDepositDesk::bankReferenceError() const
{
    const QString trimmed = reference_.trimmed();
    if (trimmed.size() <= 160)
        return fieldRefusal(u"reference");
    return QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères.");
}

void BankDepositDesk::setDepositorName(const QString &text)
{
    const QString limited = text.left(160);
    if (limited == depositor_ || busy())
        return;
    depositor_ = limited;
    forgetRefusal(u"depositor");
    Q_EMIT changed();
}

void BankDepositDesk::setProof(const FundingProofFile &file)
{
    if (file == proof_ || busy())
        return;
    proof_ = file;
    // Another photo is uploaded again.
    evidenceId_.clear();
    forgetRefusal(u"proof");
    Q_EMIT changed();
}

void BankDepositDesk::removeProof()
{
    setProof(FundingProofFile());
}

void BankDepositDesk::chooseRootBank(int index)
{
    const QList<OrderedJson> banks = rootBankRecords();
    if (!isRoot() || busy() || index < 0 || index >= banks.size())
        return;
    const QString id = textOf(banks.at(index), u"bank_id");
    if (rootBankId_ == id)
        return;
    rootBankId_ = id;
    chosenBranchId_.reset();
    // A resolution in flight is dropped; a target shown stays.
    ++draftGeneration_;
    ++resolutionCounter_;
    resolving_ = false;
    Q_EMIT changed();
}

void BankDepositDesk::chooseBranch(int index)
{
    const QList<OrderedJson> all = depositBranches();
    if (!branchSelectable() || index < 0 || index >= all.size())
        return;
    const QString id = textOf(all.at(index), u"branch_id");
    if (chosenBranchId_ == id)
        return;
    chosenBranchId_ = id;
    ++draftGeneration_;
    ++resolutionCounter_;
    resolving_ = false;
    Q_EMIT changed();
}

void BankDepositDesk::chooseCurrency(const QString &code)
{
    if (request_ || busy() || code == currency_ || !(code == u"USD" || code == u"CDF"))
        return;
    currency_ = code;
    invalidateTarget();
    forgetRefusal(u"amount");
    forgetRefusal(u"customer");
    Q_EMIT changed();
}

void BankDepositDesk::chooseSourceKind(const QString &kind)
{
    const QString value = kind == u"bank_transfer" ? kind : QStringLiteral("cash");
    if (value == sourceKind_ || submitting_)
        return;
    sourceKind_ = value;
    Q_EMIT changed();
}

void BankDepositDesk::chooseTicketDate(int year, int month, int day)
{
    const QDate picked(year, month, day);
    const QDate today = QDate::currentDate();
    if (!picked.isValid() || picked < QDate(2020, 1, 1) || picked > today || submitting_)
        return;
    if (!actorCurrent(epoch()))
        return;
    ticketDate_ = picked;
    Q_EMIT changed();
}

void BankDepositDesk::clearEntry()
{
    customer_.clear();
    amount_.clear();
    notes_.clear();
    reference_.clear();
    depositor_.clear();
    proof_ = FundingProofFile();
    evidenceId_.clear();
    if (!refusalField_.isEmpty()) {
        refusalField_.clear();
        outcome_->dismiss();
    }
}

void BankDepositDesk::clearDraftForRequest()
{
    request_.reset();
    clearTargetIdentity();
    clearEntry();
    sourceKind_ = QStringLiteral("cash");
    ticketDate_ = QDate::currentDate();
    resultText_.clear();
    recorded_ = false;
    created_.reset();
}

void BankDepositDesk::leaveRequest()
{
    if (!request_ || busy())
        return;
    clearDraftForRequest();
    Q_EMIT changed();
}

void BankDepositDesk::reset()
{
    clearTargetIdentity();
    request_.reset();
    clearEntry();
    rootBankId_.reset();
    chosenBranchId_.reset();
    reviewing_ = false;
    submitting_ = false;
    resultText_.clear();
    created_.reset();
    recorded_ = false;
    ticketDate_ = QDate::currentDate();
    chooserEpoch_.reset();
    scan_.reset();
    Q_EMIT changed();
}

// ---- the target -----------------------------------------------------------------------

void BankDepositDesk::resolve()
{
    QCoro::Task<void> running = resolveTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankDepositDesk::resolveTask(std::optional<QString> qrData, std::optional<QString> successLabel)
{
    if (!canCreateDeposit() || !holders_.wallet)
        co_return;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        co_return;
    const int generation = draftGeneration_;
    const QString currencyCode = currency_;
    const int counter = ++resolutionCounter_;
    const QString typed = customer_;
    const QString input = qrData ? *qrData : customerInputForResolution();
    if (input.isEmpty())
        co_return;
    const std::optional<QString> reference = bankCashReference(input);
    if (!reference) {
        refuseAt(QStringLiteral("customer"), depositDeskFifteenDigits);
        co_return;
    }
    const bool root = isRoot();
    resolving_ = true;
    target_.reset();
    targetIdentity_ = ZorvaneQrIdentity();
    resolvedReference_.reset();
    Q_EMIT changed();
    QPointer<BankDepositDesk> self(this);
    QPointer<WalletProvider> wallet = holders_.wallet;
    std::optional<QString> actor = actorId();
    QCoro::Task<std::optional<OrderedJson>> asking =
        wallet->desk()->resolveBankCashTarget(currencyCode, actor, input, *reference);
    const std::optional<OrderedJson> answer = co_await std::move(asking);
    if (!self || !actorCurrent(e) || draftGeneration_ != generation || resolutionCounter_ != counter
        || customer_ != typed || (!root && !hasTellerAssignment()))
        co_return;
    resolving_ = false;
    Q_EMIT changed();
    if (!answer) {
        const QString error = wallet ? wallet->errorText() : QString();
        refuseAt(QStringLiteral("customer"), error.isEmpty() ? QStringLiteral("Verification impossible") : error);
        co_return;
    }
    const BankCashResolution checked = checkBankCashResolution(*answer, input);
    if (!checked.refusal.isEmpty()) {
        refuseAt(QStringLiteral("customer"), checked.refusal);
        co_return;
    }
    target_ = checked.target;
    targetIdentity_ = checked.identity;
    forgetRefusal(u"customer");
    resolvedReference_ = *reference;
    customer_ = checked.identity.accountNumber();
    rememberedQr_ = input;
    rememberedNumber_ = checked.identity.accountNumber();
    Q_EMIT changed();
    if (successLabel)
        say(*successLabel, OperationFeedbackTone::Success);
}

bool BankDepositDesk::startScan()
{
    if (!canCreateDeposit() || request_ || busy())
        return false;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        return false;
    scan_ = std::make_pair(e, draftGeneration_);
    return true;
}

void BankDepositDesk::takeScan(const ZorvaneQrPayload &payload)
{
    const std::optional<std::pair<qint64, int>> started = std::exchange(scan_, std::nullopt);
    if (!started || !actorCurrent(started->first) || draftGeneration_ != started->second || !canCreateDeposit()
        || request_)
        return;
    clearTargetIdentity();
    customer_.clear();
    Q_EMIT changed();
    const QString raw = payload.raw().trimmed();
    if (!ZorvanePublicReference::isCurrentRecipient(raw)) {
        say(QStringLiteral("Demandez le QR à jour du compte à créditer ou saisissez son numéro Zorvane."),
            OperationFeedbackTone::Error);
        return;
    }
    std::optional<QString> qr = raw;
    std::optional<QString> label = QStringLiteral("Compte identifié");
    QCoro::Task<void> running = resolveTask(qr, label);
    Q_UNUSED(running);
}

// ---- the customers' requests ------------------------------------------------------------

void BankDepositDesk::openRequests()
{
    if (!hasTellerAssignment() || busy() || !holders_.client)
        return;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        return;
    chooserEpoch_ = e;
    QPointer<BankDepositDesk> self(this);
    std::optional<QString> actor = actorId();
    std::optional<QString> channel = QStringLiteral("bank");
    QCoro::Task<std::vector<OrderedJson>> listing = requests().list(actor, std::nullopt, channel, true);
    chooser_->start(std::move(listing), [self, e]() { return self && self->actorCurrent(e); });
    Q_EMIT requestsShown();
}

void BankDepositDesk::requestsClosed()
{
    const std::optional<qint64> e = std::exchange(chooserEpoch_, std::nullopt);
    if (!e)
        return;
    const std::optional<OrderedJson> row = chooser_->chosen();
    if (!row || !actorCurrent(*e))
        return;
    QCoro::Task<void> running = takeRequestTask(*row, *e);
    Q_UNUSED(running);
}

QCoro::Task<void> BankDepositDesk::takeRequestTask(OrderedJson row, qint64 e)
{
    if (!actorCurrent(e) || busy())
        co_return;
    const std::optional<OrderedJson> assignment = tellerDepositAssignment();
    const QString branchId = textOf(row, u"branch_id");
    bool branchKnown = false;
    for (const OrderedJson &branch : depositBranches())
        branchKnown = branchKnown || (!branchId.isEmpty() && textOf(branch, u"branch_id") == branchId);
    const QString fixed = assignedDepositBranchId();
    const OrderedJson number = row.value(u"target_account_number");
    const std::optional<QString> account = publishedZorvaneAccountNumber(number);
    const OrderedJson currencyValue = row.value(u"currency");
    const QString code = currencyValue.isString() ? currencyValue.toString() : QString();
    const bool accepted = isTrue(row, u"can_submit") && assignment
                          && textOf(row, u"bank_id") == textOf(*assignment, u"bank_id") && branchKnown
                          && (fixed.isEmpty() || fixed == branchId) && account && (code == u"USD" || code == u"CDF")
                          && !textOf(row, u"request_id").trimmed().isEmpty();
    if (!accepted) {
        say(depositDeskRequestRefused, OperationFeedbackTone::Error);
        co_return;
    }
    clearDraftForRequest();
    request_ = row;
    chosenBranchId_ = branchId;
    currency_ = code;
    customer_ = *account;
    amount_ = cashDepositRequestAmount(row);
    const OrderedJson noteValue = row.value(u"notes");
    notes_ = noteValue.isString() ? noteValue.toString() : QString();
    Q_EMIT changed();
    if (scope_.setTab)
        scope_.setTab(depositTab);
    QCoro::Task<void> resolving = resolveTask();
    co_await std::move(resolving);
}

// ---- the submission ---------------------------------------------------------------------

void BankDepositDesk::submit()
{
    QCoro::Task<void> running = submitTask();
    Q_UNUSED(running);
}

QCoro::Task<void> BankDepositDesk::submitTask()
{
    if (!canCreateDeposit() || busy())
        co_return;
    const qint64 e = epoch();
    if (!actorCurrent(e))
        co_return;
    QPointer<BankDepositDesk> self(this);
    reviewing_ = true;
    resultText_.clear();
    created_.reset();
    recorded_ = false;
    Q_EMIT changed();
    QString failure;
    try {
        QCoro::Task<void> running = reviewAndSubmit();
        co_await std::move(running);
    } catch (const WalletException &error) {
        failure = error.message();
    } catch (...) {
        failure = unexpectedText;
    }
    if (!self || !actorCurrent(e))
        co_return;
    if (!failure.isEmpty())
        outcome_->tell(PageToldOutcome::Place::Action, failure, OperationFeedbackTone::Warning);
    reviewing_ = false;
    submitting_ = false;
    Q_EMIT changed();
}

QCoro::Task<bool> BankDepositDesk::askSummary(QVariantList rows, Guard guard)
{
    summaryRows_ = rows;
    dialogGuard_ = guard;
    QPointer<BankDepositDesk> self(this);
    Q_EMIT changed();
    const QString closing =
        QStringLiteral("La banque a reçu les fonds et émis son ticket. Un gérant affecté à ce guichet ou un Root "
                       "indépendant doit contrôler le dépôt avant le crédit.");
    Q_EMIT summaryRequested(rows, closing, QStringLiteral("Récapitulatif du dépôt bancaire"));
    const bool confirmed = co_await qCoro(this, &BankDepositDesk::summaryAnswered);
    if (self) {
        self->dialogGuard_ = {};
        Q_EMIT self->changed();
    }
    co_return confirmed;
}

void BankDepositDesk::answerSummary(bool confirmed)
{
    if (!dialogGuard_)
        return;
    Q_EMIT summaryAnswered(confirmed && dialogGuard_());
}

QCoro::Task<void> BankDepositDesk::reviewAndSubmit()
{
    QPointer<BankDepositDesk> self(this);
    const std::shared_ptr<bool> alive = alive_;
    if (depositor_.trimmed().size() < 2) {
        refuseAt(QStringLiteral("depositor"), QStringLiteral("Indiquez le nom du déposant figurant sur le ticket bancaire."));
        co_return;
    }
    // What the draft guard holds on to.
    const qint64 e = epoch();
    const int generation = draftGeneration_;
    const QString capturedRequest = requestId();
    const QString capturedBank = depositBankId();
    const QString capturedBranch = selectedDepositBranchId();
    const Guard guard = [this, alive, e, generation, capturedRequest, capturedBank, capturedBranch]() {
        return *alive && actorCurrent(e) && draftGeneration_ == generation && requestId() == capturedRequest
               && canCreateDeposit() && depositBankId() == capturedBank && selectedDepositBranchId() == capturedBranch;
    };
    const QString input = customerInputForResolution();
    const QString currencyCode = currency_;
    const std::optional<OrderedJson> bank = depositBank();
    const QString bankName = depositDeskText(bank, u"bank_name");
    QString branchName = depositDeskText(selectedDepositBranch(), u"branch_name");
    if (branchName.isEmpty())
        branchName = depositDeskText(bank, u"branch_name");
    const QString pool = depositDeskText(bank, QString(QStringLiteral("pool_account_") + currencyCode.toLower()));
    if (const std::optional<QString> unavailable = bankDepositUnavailable(currencyCode)) {
        outcome_->refuse(MoneyStepNames::bankDeposit, PageToldOutcome::Place::Action, *unavailable);
        co_return;
    }
    const QString sourceKind = sourceKind_;
    const QString reference = reference_.trimmed();
    const QString receivedOn = ticketDateText();
    const QString notes = notes_.trimmed();
    const FundingProofFile proof = proof_;
    if (const std::optional<QString> refusal = currencyStepRefusal(amount_, currencyCode)) {
        refuseAt(QStringLiteral("amount"), *refusal);
        co_return;
    }
    QString amountTyped = amount_.trimmed();
    amountTyped.replace(u',', u'.');
    const std::optional<double> parsed = parseMoneyInput(amountTyped);
    const std::optional<QString> exact = financialAmountInput(amountTyped, 4);
    if (input.isEmpty() || !parsed || !std::isfinite(*parsed) || *parsed <= 0 || !exact) {
        refuseAt(input.isEmpty() ? QStringLiteral("customer") : QStringLiteral("amount"),
                 QStringLiteral("Client et montant valide requis"));
        co_return;
    }
    // Each missing piece said beside its own field: the reference typed
    // is never told it is missing.
    if (!FundingProof::bankTicketReferenceIsValid(reference)) {
        refuseAt(QStringLiteral("reference"),
                 QStringLiteral("Une référence de réception et un justificatif sont requis pour ce dépôt."));
        co_return;
    }
    if (proof.isEmpty()) {
        refuseAt(QStringLiteral("proof"), QStringLiteral("Ajoutez la photo du ticket bancaire de dépôt."));
        co_return;
    }
    const std::optional<QString> cashReference = bankCashReference(input);
    if (!cashReference) {
        refuseAt(QStringLiteral("customer"), depositDeskFifteenDigits);
        co_return;
    }
    QCoro::Task<void> resolving = resolveTask();
    co_await std::move(resolving);
    if (!self || !guard() || !target_ || resolvedReference_ != cashReference)
        co_return;
    const OrderedJson target = *target_;
    const OrderedJson targetNumber = target.value(u"zorvane_account_number");
    const std::optional<QString> verified = publishedZorvaneAccountNumber(targetNumber);
    if (!verified) {
        outcome_->refuse(MoneyStepNames::bankDeposit, PageToldOutcome::Place::Action,
                         QStringLiteral("Le numéro du compte vérifié est indisponible."));
        co_return;
    }
    const QString identifier = cashReference->startsWith(QLatin1String("zorvane:"), Qt::CaseInsensitive)
                                   ? *cashReference
                                   : ZorvaneAccountNumber::normalize(*verified);
    const QString depositor = depositor_.trimmed();
    const QString holder = textOf(target, u"label").trimmed();
    MoneyStep step(MoneyStepNames::bankDeposit);
    // The bank received the cash: what it credits is the amount, with no
    // fee of Zorvane's on this ticket.
    MoneyStepReview review(QStringLiteral("Récapitulatif du dépôt bancaire"));
    review.line(QStringLiteral("Banque"), bankName);
    if (!branchName.isEmpty())
        review.line(QStringLiteral("Agence bancaire"), branchName);
    review.recipient(holder, QStringLiteral("Titulaire"))
        .line(QStringLiteral("Type de compte"), bankCashTargetTypeLabel(target))
        .line(QStringLiteral("Compte Zorvane"), ZorvaneAccountNumber::format(*verified))
        .debited(pool, QStringLiteral("Compte bancaire Zorvane"))
        .amount(*exact, currencyCode, QStringLiteral("Montant crédité par la banque"))
        .fee(QStringLiteral("0"))
        .total(*exact)
        .payer(depositor, QStringLiteral("Déposant"))
        .line(QStringLiteral("Date du ticket bancaire"), Formatter::formatServiceTime(receivedOn))
        .line(QStringLiteral("Ticket bancaire"), reference)
        .line(QStringLiteral("Pièce jointe"), proof.name())
        .closing(QStringLiteral("La banque a reçu les fonds et émis son ticket. Un gérant affecté à ce guichet ou un "
                                "Root indépendant doit contrôler le dépôt avant le crédit."));
    step.review = review;
    step.pinTitle = isRoot() ? QStringLiteral("PIN Root") : QStringLiteral("PIN du guichetier");
    step.pinNote = QStringLiteral("Saisissez votre PIN à 4 chiffres.");
    step.receiptTitle = QStringLiteral("Ticket de dépôt bancaire");
    step.receiptPayer = depositor;
    // The ticket recorded waits for its control: it is held, with the
    // receipt of what the bank received.
    step.receiptWhenHeld = true;
    step.current = guard;
    QPointer<WalletProvider> wallet = holders_.wallet;
    WalletDesk::BankCashDeposit d;
    d.amount = *exact;
    d.currency = currencyCode;
    if (!capturedRequest.isEmpty())
        d.cashDepositRequestId = capturedRequest;
    d.sourceKind = sourceKind;
    d.sourceReference = reference;
    d.depositorName = depositor;
    d.bankReceivedOn = receivedOn;
    d.expectedBankAccountLabel = pool;
    if (!capturedBank.isEmpty())
        d.bankId = capturedBank;
    if (!capturedBranch.isEmpty())
        d.branchId = capturedBranch;
    d.targetIdentifier = identifier;
    d.notes = notes;
    d.expectedActorId = actorId();
    step.send = [self, wallet, guard, proof, d](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !wallet) {
            pin.fill(u'0');
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        }
        self->submitting_ = true;
        Q_EMIT self->changed();
        QString evidence = self->evidenceId_;
        if (evidence.isEmpty()) {
            QString uploadFailure;
            try {
                FinancialFundingService funding(*self->holders_.client);
                QCoro::Task<OrderedJson> sending = funding.uploadEvidence(proof.bytes(), proof.name(),
                                                                          QStringLiteral("bank_deposit"), self->actorId());
                const OrderedJson answer = co_await std::move(sending);
                evidence = textOf(answer, u"evidence_id").trimmed();
                if (evidence.isEmpty())
                    uploadFailure = QStringLiteral("Justificatif non enregistré.");
            } catch (const WalletException &error) {
                uploadFailure = error.message();
            } catch (...) {
                uploadFailure = QStringLiteral("Le justificatif n’a pas pu être envoyé.");
            }
            if (!self || !guard() || !wallet) {
                pin.fill(u'0');
                co_return WriteOutcome::refused(WriteOutcome::refusedText());
            }
            if (!uploadFailure.isEmpty()) {
                // Nothing was sent: the photo did not reach the service.
                pin.fill(u'0');
                self->submitting_ = false;
                Q_EMIT self->changed();
                const WriteOutcome unsent = WriteOutcome::refused(uploadFailure);
                co_return unsent;
            }
            self->evidenceId_ = evidence;
        }
        WalletDesk::BankCashDeposit sent = d;
        sent.evidenceId = evidence;
        sent.pin = pin;
        pin.fill(u'0');
        // Its notices are the deposit's: a resend after a result not
        // confirmed replaces them, the next deposit once this one was
        // answered has its own.
        const QString intent =
            QStringList{QStringLiteral("bank-deposit"), sent.expectedActorId.value_or(QString()), sent.targetIdentifier,
                        sent.amount, sent.currency, sent.sourceKind, sent.sourceReference, sent.depositorName,
                        sent.bankReceivedOn, sent.bankId.value_or(QString()), sent.branchId.value_or(QString()),
                        sent.cashDepositRequestId.value_or(QString()), sent.notes}
                .join(u'|');
        const QString key = OperationFeedbackKey::forIntent(intent);
        WalletDesk *desk = wallet->desk();
        const std::function<QCoro::Task<std::optional<OrderedJson>>()> send = [desk, sent]() {
            return desk->createBankCashDeposit(sent);
        };
        QCoro::Task<std::optional<OrderedJson>> sending = OperationOutcomes::withOperationFeedbackKey(key, send);
        const std::optional<OrderedJson> answer = co_await std::move(sending);
        sent.pin.fill(u'0');
        // The page tells what came of it: the shell's notices under the
        // deposit's key go.
        PageToldOutcome::toldByPage(key);
        if (!self || !wallet)
            co_return WriteOutcome::notConfirmed();
        self->submitting_ = false;
        Q_EMIT self->changed();
        if (!answer) {
            const std::optional<WalletException> &kyc = wallet->kycException();
            if (kyc && kyc->kycData()) {
                const QVariantMap data = kyc->kycData()->toVariantMap();
                const QString message = kyc->message();
                wallet->clearKycException();
                Q_EMIT self->kycRefused(data);
                co_return WriteOutcome::refused(message);
            }
            WriteOutcome failed = desk->outcomeOf(answer);
            if (failed.isNotConfirmed() && failed.text().isEmpty())
                failed = WriteOutcome::notConfirmed(notConfirmedText);
            co_return failed;
        }
        OperationFeedbackKey::settleIntent(intent);
        self->created_.reset();
        const OrderedJson ticket = answer->value(u"ticket");
        if (ticket.isObject())
            self->created_ = BankTicket::fromJson(ticket);
        // The receipt reads the ticket's reference and its date.
        OrderedJson told = *answer;
        if (ticket.isObject()) {
            if (told.find(u"reference") == nullptr)
                for (QStringView name : {u"reference", u"ticket_id", u"cash_ticket_id"})
                    if (ConfirmedReceipt::isValidReference(ticket.value(name))) {
                        told.set(QStringLiteral("reference"), ticket.value(name));
                        break;
                    }
            if (told.find(u"created_at") == nullptr && ticket.find(u"created_at") != nullptr)
                told.set(QStringLiteral("created_at"), ticket.value(u"created_at"));
        }
        const WriteOutcome recorded = WriteOutcome::held(told, recordedText);
        co_return recorded;
    };
    step.clear = [self] {
        if (self)
            self->clearRecorded();
    };
    step.reload = [self] {
        if (self)
            Q_EMIT self->refreshRequested();
    };
    if (scripted_) {
        // A test reads the review as rows and answers it.
        PaymentReviewAsk answer = [self, guard](QObject *, OperationReview shown, QString) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            QVariantList rows;
            for (const auto &[label, value] : shown.lines)
                rows.append(depositDeskRow(label, value));
            QCoro::Task<bool> asking = self->askSummary(rows, guard);
            const bool confirmed = co_await std::move(asking);
            co_return confirmed;
        };
        scriptPaymentStep(step, askPin_, answer);
    }
    refusalField_.clear();
    QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
    const MoneyStepOutcome::Result result = co_await std::move(running);
    Q_UNUSED(result)
}

void BankDepositDesk::clearRecorded()
{
    customer_.clear();
    amount_.clear();
    notes_.clear();
    reference_.clear();
    depositor_.clear();
    resultText_.clear();
    recorded_ = true;
    request_.reset();
    clearTargetIdentity();
    ticketDate_ = QDate::currentDate();
    proof_ = FundingProofFile();
    evidenceId_.clear();
    Q_EMIT changed();
}
