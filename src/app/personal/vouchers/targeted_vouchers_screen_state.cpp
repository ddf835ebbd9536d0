#include "personal/vouchers/targeted_vouchers_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step_intent.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

// A failure with the message to show as it is.
struct FormatError {
    QString message;
};

struct Stopped {
};

QString text(const OrderedJson &row, QStringView key)
{
    return row.value(key).scalarText();
}

bool isTrue(const OrderedJson &row, QStringView key)
{
    const OrderedJson *value = row.find(key);
    return value && value->isBool() && value->toBool();
}

// "dd/MM/yyyy à HH:mm (Kinshasa)", "—" when the text does not read.
QString kinshasaDate(const OrderedJson &value)
{
    const QDateTime at = QDateTime::fromString(value.scalarText(), Qt::ISODateWithMs);
    if (!at.isValid())
        return QStringLiteral("—");
    const QDateTime shown = at.toUTC().addSecs(3600);
    return shown.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") + shown.toString(QStringLiteral("HH:mm"))
        + QStringLiteral(" (Kinshasa)");
}

QStringList kitLines(const OrderedJson &row)
{
    QStringList out;
    for (const OrderedJson &item : objectsOfList(row.value(u"items")))
        out << text(item, u"quantity") + QStringLiteral(" × ") + text(item, u"name");
    return out;
}

QString money(const OrderedJson &row, QStringView amountKey)
{
    return financialMoneyText(text(row, amountKey), text(row, u"currency"));
}

// The issue of one quoted batch, as the write door keeps its key: 32
// lowercase hexadecimal digits, drawn for each quote received and kept for
// every retry of its issue.
WriteRequest issueIntent(const QString &quoteId)
{
    WriteRequest request;
    request.intent = QStringLiteral("targeted-voucher-issue:") + quoteId;
    request.keyForm = KeyForm::hex(QString());
    return request;
}

std::optional<QString> indexedId(const QList<OrderedJson> &rows, int index, QStringView key)
{
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    return text(rows.at(index), key);
}

int indexOfId(const QList<OrderedJson> &rows, const std::optional<QString> &id, QStringView key)
{
    if (!id)
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (text(rows.at(i), key) == *id)
            return i;
    }
    return -1;
}

QStringList namesOf(const QList<OrderedJson> &rows, QStringView key)
{
    QStringList out;
    for (const OrderedJson &row : rows)
        out << text(row, key);
    return out;
}

} // namespace

TargetedVouchersScreenState::TargetedVouchersScreenState(QObject *parent)
    : TargetedVouchersScreenState(SavingsContext::fromApp(), parent)
{
}

TargetedVouchersScreenState::TargetedVouchersScreenState(SavingsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , outcome_(new MoneyStepOutcome(this))
{
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &TargetedVouchersScreenState::changed);
    QPointer<TargetedVouchersScreenState> self(this);
    pinAsk_ = [self](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(self.data()), std::move(title), std::move(subtitle),
                                 std::move(stillCurrent));
    };
    // A voucher's code is a bearer code: it leaves no copy in the clipboard's history.
    clipboard_ = [](QString value) { SecretClipboard::put(value); };
    if (context_.auth) {
        connect(context_.auth, &AuthProvider::changed, this, &TargetedVouchersScreenState::sessionChanged);
        connect(context_.auth, &AuthProvider::sessionGenerationChanged, this, &TargetedVouchersScreenState::sessionChanged);
    }
    // A voucher held after a lost answer, or read again, changes what the
    // page offers.
    if (context_.client)
        connect(&UnsettledItems::of(*context_.client), &UnsettledItems::changed, this,
                &TargetedVouchersScreenState::changed);
    actor_ = signedInActor();
    QTimer::singleShot(0, this, [this] {
        if (actor_)
            reload();
    });
}

std::optional<QString> TargetedVouchersScreenState::signedInActor() const
{
    AuthProvider *auth = context_.auth;
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userIdText().isEmpty())
        return std::nullopt;
    return auth->userIdText();
}

void TargetedVouchersScreenState::sessionChanged()
{
    const std::optional<QString> now = signedInActor();
    if (now == actor_)
        return;
    actor_ = now;
    ++generation_;
    clear();
    Q_EMIT changed();
    if (actor_) {
        const qint64 generation = generation_;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                reload();
        });
    }
}

void TargetedVouchersScreenState::clear()
{
    batchTitle_.clear();
    unitAmount_.clear();
    validity_ = QStringLiteral("30");
    items_.clear();
    beneficiaries_.clear();
    code_.clear();
    reason_.clear();
    organizations_.clear();
    batches_.clear();
    claims_.clear();
    issueKey_.reset();
    error_.reset();
    merchantId_.reset();
    accountId_.reset();
    organizationId_.reset();
    preview_.reset();
    batch_.reset();
    quote_.reset();
    identity_ = delivered_ = nothing_ = false;
    busy_ = false;
    copied_ = false;
    outcome_->dismiss();
}

bool TargetedVouchersScreenState::sameSession(qint64 generation, const QString &actor) const
{
    return generation == generation_ && actor_ == actor;
}

void TargetedVouchersScreenState::setMerchantView(bool on)
{
    if (on == merchantView_)
        return;
    merchantView_ = on;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setText(QString &field, const QString &value)
{
    if (field == value || busy_)
        return;
    field = value;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setFlag(bool &field, bool on)
{
    if (field == on || busy_)
        return;
    field = on;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setCode(const QString &text)
{
    if (text == code_ || busy_)
        return;
    code_ = text;
    // Another code: the voucher shown was not this one.
    preview_.reset();
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setCurrencyIndex(int index)
{
    const QString currency = index == 1 ? QStringLiteral("USD") : QStringLiteral("CDF");
    if (currency == currency_ || busy_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

const OrderedJson *TargetedVouchersScreenState::organization() const
{
    const int at = indexOfId(organizations_, organizationId_, u"organization_id");
    return at < 0 ? nullptr : &organizations_.at(at);
}

QStringList TargetedVouchersScreenState::organizationNames() const { return namesOf(organizations_, u"name"); }
int TargetedVouchersScreenState::organizationIndex() const { return indexOfId(organizations_, organizationId_, u"organization_id"); }

QStringList TargetedVouchersScreenState::accountNames() const
{
    const OrderedJson *org = organization();
    return org ? namesOf(objectsOfList(org->value(u"accounts")), u"label") : QStringList();
}

int TargetedVouchersScreenState::accountIndex() const
{
    const OrderedJson *org = organization();
    return org ? indexOfId(objectsOfList(org->value(u"accounts")), accountId_, u"account_id") : -1;
}

QStringList TargetedVouchersScreenState::merchantNames() const
{
    const OrderedJson *org = organization();
    return org ? namesOf(objectsOfList(org->value(u"merchants")), u"name") : QStringList();
}

int TargetedVouchersScreenState::merchantIndex() const
{
    const OrderedJson *org = organization();
    return org ? indexOfId(objectsOfList(org->value(u"merchants")), merchantId_, u"merchant_id") : -1;
}

void TargetedVouchersScreenState::selectOrganization(int index)
{
    if (!busy_)
        chooseOrganization(index);
}

void TargetedVouchersScreenState::chooseOrganization(int index)
{
    const std::optional<QString> id = indexedId(organizations_, index, u"organization_id");
    if (!id)
        return;
    organizationId_ = id;
    const OrderedJson &org = organizations_.at(index);
    accountId_ = indexedId(objectsOfList(org.value(u"accounts")), 0, u"account_id");
    merchantId_ = indexedId(objectsOfList(org.value(u"merchants")), 0, u"merchant_id");
    Q_EMIT changed();
}

void TargetedVouchersScreenState::selectAccount(int index)
{
    const OrderedJson *org = organization();
    if (busy_ || !org)
        return;
    if (const std::optional<QString> id = indexedId(objectsOfList(org->value(u"accounts")), index, u"account_id")) {
        accountId_ = id;
        Q_EMIT changed();
    }
}

void TargetedVouchersScreenState::selectMerchant(int index)
{
    const OrderedJson *org = organization();
    if (busy_ || !org)
        return;
    if (const std::optional<QString> id = indexedId(objectsOfList(org->value(u"merchants")), index, u"merchant_id")) {
        merchantId_ = id;
        Q_EMIT changed();
    }
}

void TargetedVouchersScreenState::keepChoices()
{
    const int at = indexOfId(organizations_, organizationId_, u"organization_id");
    if (at >= 0) {
        const OrderedJson &org = organizations_.at(at);
        if (indexOfId(objectsOfList(org.value(u"accounts")), accountId_, u"account_id") >= 0
            && indexOfId(objectsOfList(org.value(u"merchants")), merchantId_, u"merchant_id") >= 0)
            return;
        chooseOrganization(at);
        return;
    }
    organizationId_.reset();
    accountId_.reset();
    merchantId_.reset();
    if (!organizations_.isEmpty())
        chooseOrganization(0);
}

QVariantList TargetedVouchersScreenState::batchRows() const
{
    QVariantList out;
    for (const OrderedJson &row : batches_)
        out.append(QVariantMap{{QStringLiteral("title"), text(row, u"title")},
                               {QStringLiteral("line"), text(row, u"merchant_name") + QStringLiteral(" · ")
                                                            + money(row, u"total_amount")}});
    return out;
}

QStringList TargetedVouchersScreenState::quoteLines() const
{
    if (!quote_)
        return {};
    const OrderedJson &q = *quote_;
    QStringList out{text(q, u"title") + QStringLiteral(" · ") + text(q, u"merchant_name")};
    out << kitLines(q);
    out << QString::number(q.value(u"beneficiaries").elements().size()) + QStringLiteral(" bénéficiaires · ")
            + text(q, u"valid_days") + QStringLiteral(" jours");
    out << QStringLiteral("Réserve totale ") + money(q, u"total_amount");
    return out;
}

QStringList TargetedVouchersScreenState::batchLines() const
{
    if (!batch_)
        return {};
    const OrderedJson &b = *batch_;
    QStringList out{text(b, u"title"), QStringLiteral("Marchand ") + text(b, u"merchant_name"),
                    QStringLiteral("Échéance ") + kinshasaDate(b.value(u"expires_at")),
                    QStringLiteral("Réserve restante ") + money(b, u"reserved_amount")};
    out << kitLines(b);
    return out;
}

QString TargetedVouchersScreenState::statusLabel(const OrderedJson &voucher)
{
    const QString status = text(voucher, u"status");
    if (status == u"active")
        return isTrue(voucher, u"can_claim") ? QStringLiteral("Disponible") : QStringLiteral("Échu");
    if (status == u"claimed")
        return QStringLiteral("Pris en charge");
    if (status == u"delivered")
        return QStringLiteral("Remis");
    if (status == u"expired")
        return QStringLiteral("Échu et restitué");
    if (status == u"released")
        return QStringLiteral("Clôturé et restitué");
    return QStringLiteral("Statut inconnu");
}

QVariantList TargetedVouchersScreenState::voucherRows() const
{
    QVariantList out;
    if (!batch_)
        return out;
    for (const OrderedJson &v : objectsOfList(batch_->value(u"vouchers"))) {
        const QString voucherCode = text(v, u"code");
        QString line = text(v, u"beneficiary_reference") + QStringLiteral(" · ") + statusLabel(v);
        if (!voucherCode.isEmpty())
            line += u'\n' + voucherCode;
        out.append(QVariantMap{{QStringLiteral("name"), text(v, u"beneficiary_name")},
                               {QStringLiteral("line"), line},
                               {QStringLiteral("hasCode"), !voucherCode.isEmpty()}});
    }
    return out;
}

bool TargetedVouchersScreenState::canExpire() const
{
    if (!batch_ || !isTrue(*batch_, u"expired"))
        return false;
    if (context_.client
        && UnsettledItems::of(*context_.client).holds(QStringLiteral("voucher-batch:") + text(*batch_, u"batch_id")))
        return false;
    for (const OrderedJson &v : objectsOfList(batch_->value(u"vouchers"))) {
        if (text(v, u"status") == u"active")
            return true;
    }
    return false;
}

QStringList TargetedVouchersScreenState::previewLines() const
{
    if (!preview_)
        return {};
    const OrderedJson &p = *preview_;
    QStringList out{text(p, u"title"), text(p, u"beneficiary_name") + QStringLiteral(" · ") + statusLabel(p)};
    out << kitLines(p);
    out << money(p, u"unit_amount") + QStringLiteral(" · échéance ") + kinshasaDate(p.value(u"expires_at"));
    if (p.find(u"receipt") && !text(p, u"receipt").isEmpty())
        out << QStringLiteral("Référence ") + text(p, u"receipt");
    return out;
}

QString TargetedVouchersScreenState::voucherItem(const QString &voucherId)
{
    return QStringLiteral("voucher:") + voucherId;
}

bool TargetedVouchersScreenState::previewHeld() const
{
    if (!preview_ || !context_.client)
        return false;
    const QString id = text(*preview_, u"voucher_id");
    return !id.isEmpty() && UnsettledItems::of(*context_.client).holds(voucherItem(id));
}

QString TargetedVouchersScreenState::previewNotice() const
{
    return previewHeld() ? UnsettledItems::resultToVerify() : QString();
}

bool TargetedVouchersScreenState::canClaim() const
{
    return preview_ && isTrue(*preview_, u"can_claim") && isTrue(*preview_, u"merchant_can_spend") && !previewHeld();
}

bool TargetedVouchersScreenState::canConfirm() const
{
    return preview_ && text(*preview_, u"status") == u"claimed" && isTrue(*preview_, u"claim_owned")
        && isTrue(*preview_, u"merchant_can_spend") && !previewHeld();
}

bool TargetedVouchersScreenState::canRelease() const
{
    return preview_ && text(*preview_, u"status") == u"claimed" && !isTrue(*preview_, u"claim_owned")
        && isTrue(*preview_, u"merchant_can_approve") && !previewHeld();
}

QVariantList TargetedVouchersScreenState::claimRows() const
{
    QVariantList out;
    for (const OrderedJson &c : claims_)
        out.append(QVariantMap{{QStringLiteral("title"), text(c, u"title") + QStringLiteral(" · ") + text(c, u"beneficiary_name")},
                               {QStringLiteral("line"), isTrue(c, u"claim_owned") ? QStringLiteral("Pris en charge par vous")
                                                                                  : QStringLiteral("À examiner comme responsable")}});
    return out;
}

QList<std::pair<QString, QString>> TargetedVouchersScreenState::lines(const QString &value, const QString &message)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &raw : value.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() != 2 || parts.at(0).trimmed().isEmpty() || parts.at(1).trimmed().isEmpty())
            throw FormatError{message};
        out.append({parts.at(0).trimmed(), parts.at(1).trimmed()});
    }
    return out;
}

void TargetedVouchersScreenState::reload() { start(Act::reload); }
void TargetedVouchersScreenState::prepare() { start(Act::prepare); }
void TargetedVouchersScreenState::openBatch(int index) { start(Act::batch, index); }
void TargetedVouchersScreenState::expireBatch() { start(Act::expire); }
void TargetedVouchersScreenState::lookup() { start(Act::lookup); }
void TargetedVouchersScreenState::claim() { start(Act::claim); }
void TargetedVouchersScreenState::confirmDelivery()
{
    QCoro::Task<void> running = settleTask(true);
    Q_UNUSED(running)
}

void TargetedVouchersScreenState::release()
{
    QCoro::Task<void> running = settleTask(false);
    Q_UNUSED(running)
}

void TargetedVouchersScreenState::backToForm()
{
    if (busy_ || outcome_->busy() || !quote_)
        return;
    quote_.reset();
    outcome_->dismiss();
    Q_EMIT changed();
}

void TargetedVouchersScreenState::closeBatch()
{
    if (busy_ || outcome_->busy() || !batch_)
        return;
    batch_.reset();
    copied_ = false;
    outcome_->dismiss();
    Q_EMIT changed();
}

void TargetedVouchersScreenState::copyCode(int index)
{
    if (!batch_)
        return;
    const QList<OrderedJson> vouchers = objectsOfList(batch_->value(u"vouchers"));
    if (index < 0 || index >= vouchers.size() || text(vouchers.at(index), u"code").isEmpty())
        return;
    if (clipboard_)
        clipboard_(text(vouchers.at(index), u"code"));
    copied_ = true;
    Q_EMIT changed();
    QPointer<TargetedVouchersScreenState> self(this);
    QTimer::singleShot(4000, this, [self] {
        if (self && self->copied_) {
            self->copied_ = false;
            Q_EMIT self->changed();
        }
    });
}

void TargetedVouchersScreenState::openClaim(int index)
{
    if (busy_ || index < 0 || index >= claims_.size())
        return;
    preview_ = claims_.at(index);
    outcome_->dismiss();
    code_.clear();
    reason_.clear();
    identity_ = delivered_ = nothing_ = false;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::start(Act act, int index)
{
    QCoro::Task<void> running = run(act, index);
    Q_UNUSED(running)
}

QCoro::Task<void> TargetedVouchersScreenState::run(Act action, int index)
{
    if (busy_ || outcome_->busy() || !actor_)
        co_return;
    const qint64 generation = generation_;
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> acting = act(action, index, actor, generation);
        co_await std::move(acting);
    } catch (const Stopped &) {
    } catch (const FormatError &e) {
        failure = e.message;
    } catch (const TransportFailure &e) {
        const std::optional<HttpResponse> &r = e.response();
        const OrderedJson *error = r && r->data.isObject() ? r->data.find(u"error") : nullptr;
        failure = error && error->isString() ? error->toString() : fallbackText;
    } catch (const FinancialIntentFeedbackException &) {
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (...) {
        failure = actionText;
    }
    if (!self || !sameSession(generation, actor))
        co_return;
    if (failure)
        error_ = failure;
    busy_ = false;
    Q_EMIT changed();
}

QCoro::Task<OrderedJson> TargetedVouchersScreenState::read(QString path, std::optional<OrderedJson> body, qint64 generation)
{
    if (!actor_ || !context_.client)
        throw FormatError{QStringLiteral("Reconnectez-vous.")};
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    RequestOptions options;
    options.extras.expectedActorId = actor;
    std::optional<HttpResponse> response;
    if (body) {
        QCoro::Task<HttpResponse> sending = WalletReader::post(*context_.client, path, body, options);
        response = co_await std::move(sending);
    } else {
        QCoro::Task<HttpResponse> sending = WalletReader::get(*context_.client, path, OrderedJson::object(), options);
        response = co_await std::move(sending);
    }
    if (!self || !sameSession(generation, actor))
        throw FormatError{QStringLiteral("Session modifiée.")};
    const OrderedJson answer = response->data;
    co_return answer;
}

QCoro::Task<OrderedJson> TargetedVouchersScreenState::request(QString path, std::optional<OrderedJson> body,
                                                              qint64 generation)
{
    QCoro::Task<OrderedJson> reading = read(QStringLiteral("/v1/targeted-vouchers") + path, std::move(body), generation);
    const OrderedJson answer = co_await std::move(reading);
    if (answer.isObject() && isTrue(answer, u"success") && answer.value(u"data").isObject())
        co_return answer.value(u"data");
    const OrderedJson *error = answer.isObject() ? answer.find(u"error") : nullptr;
    throw FormatError{error && !error->isNull() ? error->scalarText() : noAnswerText};
}

QCoro::Task<OrderedJson> TargetedVouchersScreenState::write(QString path, OrderedJson body, QString item,
                                                            qint64 generation)
{
    if (!actor_ || !context_.client)
        throw FormatError{QStringLiteral("Reconnectez-vous.")};
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    WriteRequest sent;
    sent.path = QStringLiteral("/v1/targeted-vouchers") + path;
    sent.body = std::move(body);
    sent.actorId = actor;
    sent.item = std::move(item);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(*context_.client, std::move(sent));
    const WriteOutcome outcome = co_await std::move(writing);
    if (!self || !sameSession(generation, actor))
        throw FormatError{QStringLiteral("Session modifiée.")};
    // Not confirmed: the voucher is held (its actions wait for a new check
    // of its code) and shows that its result is to be checked.
    if (outcome.isNotConfirmed())
        throw FormatError{UnsettledItems::resultToVerify()};
    if (!outcome.isApplied())
        throw FormatError{outcome.text()};
    const OrderedJson data = outcome.answer().value(u"data");
    if (!data.isObject())
        throw FormatError{noAnswerText};
    co_return data;
}

QCoro::Task<std::optional<QString>> TargetedVouchersScreenState::pin(QString title, qint64 generation, QString actor)
{
    QPointer<TargetedVouchersScreenState> self(this);
    std::function<bool()> still = [self, generation, actor] { return self && self->sameSession(generation, actor); };
    QCoro::Task<std::optional<QString>> asking = pinAsk_(title, pinSubtitle, still);
    std::optional<QString> typed = co_await std::move(asking);
    if (!self || !sameSession(generation, actor) || !typed)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<void> TargetedVouchersScreenState::merchantAction(QString word, OrderedJson body, QString pinTitle,
                                                              QString actor, qint64 generation)
{
    QCoro::Task<std::optional<QString>> asking = pin(pinTitle, generation, actor);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed)
        co_return;
    OrderedJson sent = body;
    sent.set(QStringLiteral("transaction_pin"), *typed);
    const QString voucherId = preview_ ? text(*preview_, u"voucher_id") : QString();
    const QString item = voucherId.isEmpty() ? QString() : voucherItem(voucherId);
    QCoro::Task<OrderedJson> sending = write(QStringLiteral("/merchant/") + word, sent, item, generation);
    const OrderedJson answer = co_await std::move(sending);
    OrderedJson merged = preview_.value_or(OrderedJson::object());
    for (const auto &member : answer.members())
        merged.set(member.first, member.second);
    preview_ = merged;
    Q_EMIT changed();
    QCoro::Task<OrderedJson> reading = request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
    const OrderedJson claims = co_await std::move(reading);
    claims_ = objectsOfList(claims.value(u"claims"));
}

QCoro::Task<void> TargetedVouchersScreenState::act(Act action, int index, QString actor, qint64 generation)
{
    switch (action) {
    case Act::reload: {
        if (merchantView_) {
            QCoro::Task<OrderedJson> reading = request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
            const OrderedJson claims = co_await std::move(reading);
            claims_ = objectsOfList(claims.value(u"claims"));
            // The vouchers in hand were read again: one left unconfirmed
            // shows its state and takes actions again.
            if (context_.client)
                UnsettledItems::of(*context_.client).readAll(u"voucher:");
            break;
        }
        QCoro::Task<OrderedJson> options = request(QStringLiteral("/options"), std::nullopt, generation);
        QCoro::Task<OrderedJson> batches = request(QStringLiteral("/batches"), std::nullopt, generation);
        const OrderedJson optionsAnswer = co_await std::move(options);
        const OrderedJson batchesAnswer = co_await std::move(batches);
        organizations_ = objectsOfList(optionsAnswer.value(u"organizations"));
        batches_ = objectsOfList(batchesAnswer.value(u"batches"));
        keepChoices();
        break;
    }
    case Act::prepare: {
        // A new quote: what was told of the one before goes.
        outcome_->dismiss();
        const QList<std::pair<QString, QString>> kit = lines(items_, itemsText);
        const QList<std::pair<QString, QString>> people = lines(beneficiaries_, beneficiariesText);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("organization_id"), organizationId_.value_or(QString()));
        body.set(QStringLiteral("source_account_id"), accountId_.value_or(QString()));
        body.set(QStringLiteral("merchant_id"), merchantId_.value_or(QString()));
        body.set(QStringLiteral("title"), batchTitle_.trimmed());
        body.set(QStringLiteral("currency"), currency_);
        body.set(QStringLiteral("unit_amount"), unitAmount_.trimmed().replace(u',', u'.'));
        bool whole = false;
        const int days = validity_.trimmed().toInt(&whole);
        body.set(QStringLiteral("valid_days"), whole ? OrderedJson::integer(days) : OrderedJson());
        OrderedJson itemRows = OrderedJson::array();
        for (const auto &[quantity, name] : kit) {
            bool ok = false;
            const int count = quantity.toInt(&ok);
            OrderedJson item = OrderedJson::object();
            item.set(QStringLiteral("quantity"), ok ? OrderedJson::integer(count) : OrderedJson());
            item.set(QStringLiteral("name"), name);
            itemRows.append(item);
        }
        body.set(QStringLiteral("items"), itemRows);
        OrderedJson peopleRows = OrderedJson::array();
        for (const auto &[reference, name] : people) {
            OrderedJson person = OrderedJson::object();
            person.set(QStringLiteral("reference"), reference);
            person.set(QStringLiteral("name"), name);
            peopleRows.append(person);
        }
        body.set(QStringLiteral("beneficiaries"), peopleRows);
        QCoro::Task<OrderedJson> quoting = request(QStringLiteral("/quote"), body, generation);
        const OrderedJson quote = co_await std::move(quoting);
        HttpClient *client = context_.client;
        if (!client)
            throw Stopped();
        // A quote received is a new issue: the key of the one before ends.
        if (issueKey_)
            WriteDoor::settle(*client, issueIntent(issueQuoteId_));
        issueKey_.reset();
        const QString quoteId = text(quote, u"quote_id");
        QPointer<TargetedVouchersScreenState> self(this);
        QCoro::Task<QString> keying = WriteDoor::keyFor(*client, issueIntent(quoteId));
        const QString key = co_await std::move(keying);
        if (!self || !sameSession(generation, actor))
            throw Stopped();
        quote_ = quote;
        issueQuoteId_ = quoteId;
        issueKey_ = key;
        break;
    }
    case Act::batch: {
        const std::optional<QString> id = indexedId(batches_, index, u"batch_id");
        if (!id)
            throw Stopped();
        QCoro::Task<OrderedJson> reading = request(QStringLiteral("/batches/") + encodedPathSegment(*id), std::nullopt, generation);
        const OrderedJson detail = co_await std::move(reading);
        batch_ = detail;
        if (context_.client)
            UnsettledItems::of(*context_.client).read(QStringLiteral("voucher-batch:") + *id);
        break;
    }
    case Act::expire: {
        if (!batch_)
            throw Stopped();
        const QString id = text(*batch_, u"batch_id");
        const QString item = QStringLiteral("voucher-batch:") + id;
        QCoro::Task<OrderedJson> expiring = write(QStringLiteral("/batches/") + encodedPathSegment(id) + QStringLiteral("/expire"),
                                                  OrderedJson::object(), item, generation);
        const OrderedJson answer = co_await std::move(expiring);
        QCoro::Task<OrderedJson> reading = request(QStringLiteral("/batches/") + encodedPathSegment(id), std::nullopt, generation);
        const OrderedJson detail = co_await std::move(reading);
        batch_ = detail;
        const OrderedJson errors = answer.value(u"errors");
        if (errors.isNumber() && errors.numberText().toDouble() > 0)
            throw FormatError{reconciliationText};
        break;
    }
    case Act::lookup: {
        outcome_->dismiss();
        preview_.reset();
        identity_ = delivered_ = nothing_ = false;
        reason_.clear();
        Q_EMIT changed();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("code"), code_.trimmed());
        QCoro::Task<OrderedJson> checking = request(QStringLiteral("/merchant/preview"), body, generation);
        const OrderedJson voucher = co_await std::move(checking);
        preview_ = voucher;
        const QString id = text(voucher, u"voucher_id");
        if (context_.client && !id.isEmpty())
            UnsettledItems::of(*context_.client).read(voucherItem(id));
        break;
    }
    case Act::claim: {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("code"), code_.trimmed());
        body.set(QStringLiteral("identity_verified"), true);
        QCoro::Task<void> acting = merchantAction(QStringLiteral("claim"), body, QStringLiteral("Prendre le bon en charge"), actor, generation);
        co_await std::move(acting);
        break;
    }
    }
}

// --- the batch funded ---------------------------------------------------

void TargetedVouchersScreenState::issue()
{
    QCoro::Task<void> running = issueTask();
    Q_UNUSED(running)
}

QCoro::Task<void> TargetedVouchersScreenState::issueTask()
{
    if (busy_ || outcome_->busy() || !actor_ || !quote_ || !issueKey_ || !context_.intents)
        co_return;
    const OrderedJson quote = *quote_;
    const QString key = *issueKey_;
    QCoro::Task<void> running = runStep([this, quote, key](std::function<bool()> still) { return issueStep(quote, key, still); });
    co_await std::move(running);
}

QCoro::Task<void> TargetedVouchersScreenState::runStep(std::function<MoneyStep(std::function<bool()> still)> make)
{
    const qint64 generation = generation_;
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    const std::function<bool()> still = [self, generation, actor] {
        return self && self->sameSession(generation, actor);
    };
    error_.reset();
    Q_EMIT changed();
    try {
        MoneyStep step = make(still);
        QCoro::Task<MoneyStepOutcome::Result> running = outcome_->run(this, std::move(step));
        co_await std::move(running);
    } catch (...) {
        if (self && still()) {
            error_ = actionText;
            Q_EMIT changed();
        }
    }
}

MoneyStep TargetedVouchersScreenState::issueStep(const OrderedJson &quote, const QString &key, std::function<bool()> still)
{
    const QString currency = text(quote, u"currency");
    // Who receives: the beneficiaries as the quote names them, each one's
    // voucher kept for his kit at the partner merchant.
    QStringList names;
    for (const OrderedJson &person : objectsOfList(quote.value(u"beneficiaries")))
        names << text(person, u"name");
    QString people = names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() > 3)
        people += QStringLiteral(" et %1 autres").arg(names.size() - 3);
    // The value of each voucher as the service quoted it, else as typed.
    QString each = text(quote, u"unit_amount");
    if (each.isEmpty())
        each = unitAmount_.trimmed().replace(u',', u'.');
    const QString vouchers = names.size() == 1
        ? QStringLiteral("1 bon de ") + financialMoneyText(each, currency)
        : QStringLiteral("%1 bons de %2 chacun").arg(names.size()).arg(financialMoneyText(each, currency));
    // The account debited, as the options name it, with its organisation.
    const OrderedJson *org = organization();
    const QString organizationName = org ? text(*org, u"name") : QString();
    const QString organizationId = organizationId_.value_or(QString());
    const QString accountId = accountId_.value_or(QString());
    QString account;
    if (org)
        for (const OrderedJson &row : objectsOfList(org->value(u"accounts")))
            if (text(row, u"account_id") == accountId)
                account = text(row, u"label");
    if (!organizationName.isEmpty())
        account += (account.isEmpty() ? QString() : QStringLiteral(" · ")) + organizationName;
    const OrderedJson *fee = quote.find(u"fee_amount");
    const OrderedJson *total = quote.find(u"total_debited");

    MoneyStepReview review(QStringLiteral("Vérifier le financement du lot"));
    review.line(QStringLiteral("Lot"), text(quote, u"title"))
        .line(QStringLiteral("Bons"), vouchers)
        .amount(text(quote, u"total_amount"), currency, QStringLiteral("Valeur des bons"))
        .fee(fee && !fee->isNull() ? fee->scalarText() : QStringLiteral("0"));
    if (total && !total->isNull())
        review.total(total->scalarText());
    review.recipient(people, QStringLiteral("Bénéficiaires"))
        .line(QStringLiteral("Marchand partenaire"), text(quote, u"merchant_name"))
        .debited(account)
        .line(QStringLiteral("Validité"), text(quote, u"valid_days") + QStringLiteral(" jours"));

    MoneyStep step(MoneyStepNames::voucherBatchIssue);
    step.review = review;
    if (const OrderedJson *expires = quote.find(u"expires_at"); expires && expires->isString())
        step.quoteExpiresAt = expires->toString();
    step.pinTitle = QStringLiteral("Financer le lot de bons");
    step.pinNote = pinSubtitle;
    step.receiptTitle = QStringLiteral("Financement de bons ciblés");
    step.receiptPayer = account;
    step.current = still;
    const qint64 generation = generation_;
    QPointer<TargetedVouchersScreenState> self(this);
    // The organisation's own account: its balance, read within the press,
    // covers the total before any PIN. Another account's is the service's
    // to check.
    if (!organizationId.isEmpty() && organizationId == accountId) {
        step.prepare = [self, organizationId, currency, generation,
                        still](MoneyStep &running) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
            if (!self || !still())
                co_return std::nullopt;
            OrderedJson record;
            QCoro::Task<OrderedJson> reading = self->organizationRecord(organizationId, generation);
            QCoro::Task<std::optional<MoneyStepRefusal>> asking = moneyStepQuote(std::move(reading), record);
            std::optional<MoneyStepRefusal> refused = co_await std::move(asking);
            if (refused || !still())
                co_return refused;
            const QString balance =
                record.value(currency == u"CDF" ? u"balance_cdf" : u"balance_usd").scalarText();
            if (!balance.isEmpty()) {
                running.facts.available = balance;
                running.facts.availableCurrency = currency;
            }
            co_return std::nullopt;
        };
    }

    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("title"), QStringLiteral("Financement de bons ciblés"));
    presentation.set(QStringLiteral("amount"), quote.value(u"total_amount"));
    presentation.set(QStringLiteral("currency"), quote.value(u"currency"));
    const FinancialIntentProvider::SessionCheck check = [still]() -> std::optional<bool> { return still(); };
    // Sent once under the key kept for this quote: a resend of the same
    // quote is the same intent.
    const MoneyStep::Send sending =
        intentMoneyStepSend(FinancialIntentKind::targetedVoucherIssue, context_.intents, context_.wallet, body,
                            presentation, check, still, [](const OrderedJson &) { return QStringLiteral("Lot de bons financé."); },
                            key);
    const QString quoteId = text(quote, u"quote_id");
    step.send = [self, sending, still, generation, quoteId](QString pin) -> QCoro::Task<WriteOutcome> {
        QCoro::Task<WriteOutcome> running = sending(std::move(pin));
        const WriteOutcome outcome = co_await std::move(running);
        if (!self || !still())
            co_return outcome;
        // Refused for good (a wrong PIN, a balance gone short): nothing was
        // funded and, as the intents read a client error of the service,
        // the intent under this key is over (a refusal for now keeps it).
        // The quote stays for a new confirmation, under a key the door
        // draws for it anew.
        const std::optional<int> status = outcome.statusCode();
        const bool definite = outcome.endsKey()
            || (status && *status >= 400 && *status < 500 && *status != 408 && !WriteOutcome::keepsKey(status));
        if (outcome.isRefused() && definite) {
            QCoro::Task<void> renewing = self->renewIssueKey(quoteId, generation);
            co_await std::move(renewing);
            co_return outcome;
        }
        if (!outcome.isApplied())
            co_return outcome;
        // Done only once the service names the batch: without it the quote
        // and its key stay, and a new confirmation repeats the same intent.
        const OrderedJson *batchId = outcome.answer().find(u"batch_id");
        if (!batchId || !batchId->isString())
            co_return WriteOutcome::notConfirmed(recoveryText);
        // The batch shows before its outcome is told, so that the receipt
        // offered stays where it is placed.
        QCoro::Task<void> showing = self->showIssued(batchId->toString(), generation);
        co_await std::move(showing);
        co_return outcome;
    };
    // A success empties the batch's form (the choices of organisation,
    // account and merchant stay for the next batch).
    step.clear = [self] {
        if (!self)
            return;
        self->batchTitle_.clear();
        self->unitAmount_.clear();
        self->validity_ = QStringLiteral("30");
        self->items_.clear();
        self->beneficiaries_.clear();
        Q_EMIT self->changed();
    };
    scripted(step);
    return step;
}

QCoro::Task<OrderedJson> TargetedVouchersScreenState::organizationRecord(QString organizationId, qint64 generation)
{
    QCoro::Task<OrderedJson> reading =
        read(QStringLiteral("/v1/organizations/") + encodedPathSegment(organizationId), std::nullopt, generation);
    const OrderedJson answer = co_await std::move(reading);
    const OrderedJson *data = answer.isObject() ? answer.find(u"data") : nullptr;
    const OrderedJson &holder = data && data->isObject() ? *data : answer;
    const OrderedJson *record = holder.isObject() ? holder.find(u"organization") : nullptr;
    if (!record || !record->isObject())
        throw FormatError{noAnswerText};
    const OrderedJson found = *record;
    co_return found;
}

QCoro::Task<void> TargetedVouchersScreenState::showIssued(QString batchId, qint64 generation)
{
    quote_.reset();
    issueKey_.reset();
    if (context_.client)
        WriteDoor::settle(*context_.client, issueIntent(issueQuoteId_));
    Q_EMIT changed();
    QPointer<TargetedVouchersScreenState> self(this);
    try {
        QCoro::Task<OrderedJson> reading =
            request(QStringLiteral("/batches/") + encodedPathSegment(batchId), std::nullopt, generation);
        const OrderedJson detail = co_await std::move(reading);
        batch_ = detail;
        QCoro::Task<OrderedJson> listing = request(QStringLiteral("/batches"), std::nullopt, generation);
        const OrderedJson list = co_await std::move(listing);
        batches_ = objectsOfList(list.value(u"batches"));
    } catch (...) {
        // The batch is funded all the same: its detail waits for a reload.
    }
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> TargetedVouchersScreenState::renewIssueKey(QString quoteId, qint64 generation)
{
    HttpClient *client = context_.client;
    if (!client || !actor_)
        co_return;
    const QString actor = *actor_;
    WriteDoor::settle(*client, issueIntent(quoteId));
    QPointer<TargetedVouchersScreenState> self(this);
    QCoro::Task<QString> keying = WriteDoor::keyFor(*client, issueIntent(quoteId));
    const QString key = co_await std::move(keying);
    if (!self || !sameSession(generation, actor) || !quote_ || issueQuoteId_ != quoteId)
        co_return;
    issueKey_ = key;
}

// --- at the merchant: the kit handed over, the claim closed ---------------

QCoro::Task<void> TargetedVouchersScreenState::settleTask(bool delivered)
{
    if (busy_ || outcome_->busy() || !actor_ || !preview_ || !(delivered ? canConfirm() : canRelease()))
        co_return;
    if (delivered ? !delivered_ : !nothing_)
        co_return;
    const OrderedJson voucher = *preview_;
    QCoro::Task<void> running =
        runStep([this, delivered, voucher](std::function<bool()> still) { return settleStep(delivered, voucher, still); });
    co_await std::move(running);
}

QCoro::Task<OrderedJson> TargetedVouchersScreenState::voucherAgain(QString voucherId, QString voucherCode, qint64 generation)
{
    // By its code when the page has it, else among the claims in hand.
    if (!voucherCode.isEmpty()) {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("code"), voucherCode);
        QCoro::Task<OrderedJson> checking = request(QStringLiteral("/merchant/preview"), body, generation);
        const OrderedJson voucher = co_await std::move(checking);
        co_return voucher;
    }
    QCoro::Task<OrderedJson> reading = request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
    const OrderedJson claims = co_await std::move(reading);
    for (const OrderedJson &row : objectsOfList(claims.value(u"claims")))
        if (text(row, u"voucher_id") == voucherId)
            co_return row;
    co_return OrderedJson::object();
}

MoneyStep TargetedVouchersScreenState::settleStep(bool delivered, const OrderedJson &voucher, std::function<bool()> still)
{
    const QString voucherId = text(voucher, u"voucher_id");
    QString voucherCode = code_.trimmed().toUpper();
    if (voucherCode.isEmpty())
        voucherCode = text(voucher, u"code");
    const QString currency = text(voucher, u"currency");
    const QString value = text(voucher, u"unit_amount");
    const QString reserve = QStringLiteral("Réserve du lot « %1 »").arg(text(voucher, u"title"));
    const QString receiver = text(voucher, delivered ? u"merchant_name" : u"issuer_name");

    MoneyStepReview review(delivered ? QStringLiteral("Vérifier la remise du kit") : QStringLiteral("Vérifier la clôture du bon"));
    if (!voucherCode.isEmpty())
        review.line(QStringLiteral("Bon"), voucherCode);
    review.line(QStringLiteral("Bénéficiaire du bon"), text(voucher, u"beneficiary_name"));
    if (delivered)
        review.line(QStringLiteral("Kit"), kitLines(voucher).join(QStringLiteral(", ")));
    else
        review.line(QStringLiteral("Motif"), reason_.trimmed());
    review.amount(value, currency, delivered ? QStringLiteral("Valeur versée") : QStringLiteral("Montant restitué"))
        .fee(QStringLiteral("0"))
        .total(value)
        .recipient(receiver, delivered ? QStringLiteral("Versé à") : QStringLiteral("Restitué à"))
        .debited(reserve, QStringLiteral("Prélevé sur"));

    MoneyStep step(delivered ? MoneyStepNames::voucherHandover : MoneyStepNames::voucherClaimClose);
    step.review = review;
    step.pinTitle = delivered ? QStringLiteral("Confirmer la remise") : QStringLiteral("Clôturer et restituer le bon");
    step.pinNote = pinSubtitle;
    step.receiptTitle = delivered ? QStringLiteral("Remise d’un kit") : QStringLiteral("Restitution d’un bon ciblé");
    step.receiptPayer = reserve;
    step.current = still;
    const qint64 generation = generation_;
    QPointer<TargetedVouchersScreenState> self(this);
    // Read again at the press: a voucher acted on elsewhere since it was
    // shown (handed over, closed, taken by another) asks no PIN.
    step.check = [self, voucherId, voucherCode, delivered, generation,
                  still]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (!self || !still())
            co_return std::nullopt;
        OrderedJson again;
        QCoro::Task<OrderedJson> reading = self->voucherAgain(voucherId, voucherCode, generation);
        QCoro::Task<std::optional<MoneyStepRefusal>> asking = moneyStepQuote(std::move(reading), again);
        std::optional<MoneyStepRefusal> refused = co_await std::move(asking);
        if (refused || !self || !still())
            co_return refused;
        const bool expected = text(again, u"voucher_id") == voucherId && text(again, u"status") == u"claimed"
            && isTrue(again, u"claim_owned") == delivered;
        if (expected)
            co_return std::nullopt;
        if (text(again, u"voucher_id") == voucherId) {
            self->preview_ = again;
            Q_EMIT self->changed();
        }
        const MoneyStepRefusal stale{PageToldOutcome::Place::Action, staleVoucherText};
        co_return stale;
    };

    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("voucher_id"), voucherId);
    if (delivered) {
        body.set(QStringLiteral("goods_delivered"), true);
    } else {
        body.set(QStringLiteral("nothing_delivered"), true);
        body.set(QStringLiteral("reason"), reason_.trimmed());
    }
    const QString actor = actor_.value_or(QString());
    // Told once done, in the words of what was settled.
    QString done = (delivered ? QStringLiteral("Kit remis : ") : QStringLiteral("Bon clôturé : "))
        + financialMoneyText(value, currency);
    if (!receiver.isEmpty())
        done += (delivered ? QStringLiteral(" versés à ") : QStringLiteral(" restitués à ")) + receiver;
    done += u'.';
    step.send = [self, body, voucherId, actor, generation, still, done](QString pin) -> QCoro::Task<WriteOutcome> {
        if (!self || !still() || !self->context_.client)
            co_return WriteOutcome::notConfirmed(noAnswerText);
        WriteRequest sent;
        sent.path = QStringLiteral("/v1/targeted-vouchers/merchant/")
            + (body.find(u"goods_delivered") ? QStringLiteral("confirm") : QStringLiteral("release"));
        OrderedJson withPin = body;
        withPin.set(QStringLiteral("transaction_pin"), pin);
        sent.body = withPin;
        sent.actorId = actor;
        sent.item = voucherItem(voucherId);
        QCoro::Task<WriteOutcome> writing = WriteDoor::send(*self->context_.client, std::move(sent));
        const WriteOutcome outcome = co_await std::move(writing);
        if (!self || !still() || !outcome.isApplied())
            co_return outcome;
        const OrderedJson *data = outcome.answer().find(u"data");
        if (!data || !data->isObject())
            co_return outcome;
        // The voucher as the service left it, and its receipt's reference.
        OrderedJson merged = self->preview_.value_or(OrderedJson::object());
        for (const auto &member : data->members())
            merged.set(member.first, member.second);
        self->preview_ = merged;
        OrderedJson told = *data;
        if (const OrderedJson *receipt = data->find(u"receipt"); receipt && receipt->isString())
            told.set(QStringLiteral("reference"), *receipt);
        if (const OrderedJson *amount = data->find(u"unit_amount"))
            told.set(QStringLiteral("amount"), *amount);
        Q_EMIT self->changed();
        // The claims in hand read again (the voucher settled leaves them).
        try {
            QCoro::Task<OrderedJson> reading = self->request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
            const OrderedJson claims = co_await std::move(reading);
            if (self && still())
                self->claims_ = objectsOfList(claims.value(u"claims"));
        } catch (...) {
            // Settled all the same: the list waits for a reload.
        }
        co_return WriteOutcome::applied(told, done);
    };
    // Done: the checks and the code typed go; the voucher stays shown as
    // the service left it.
    step.clear = [self] {
        if (!self)
            return;
        self->code_.clear();
        self->reason_.clear();
        self->identity_ = self->delivered_ = self->nothing_ = false;
        Q_EMIT self->changed();
    };
    scripted(step);
    return step;
}

void TargetedVouchersScreenState::scripted(MoneyStep &step) const
{
    if (pinScripted_)
        scriptMoneyStepPin(step, pinAsk_, stepReview_);
}
