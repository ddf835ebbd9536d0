#include "personal/giftcards/gift_purchase_state.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/groupfinance/money_step.h"
#include "foundation/auth/auth_provider.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_flow.h"
#include "personal/giftcards/gift_texts.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/groupfinance/personal_savings_accounts.h"
#include "foundation/shell/money_input.h"
#include "personal/transfers/account_identity_text.h"

#include <QRegularExpression>

namespace {

QString failureText(std::exception_ptr failure)
{
    return GroupFinanceGuard::failureText(failure);
}

bool fifteenDigits(const QString &text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{15}")));
    return digits.match(text).hasMatch();
}

} // namespace

// The partner picker.

GiftPartnerPickerState::GiftPartnerPickerState(const GiftFlow *flow, const GiftCardService *service, QObject *parent)
    : QObject(parent)
    , flow_(flow)
    , service_(service)
{
    if (flow_->context().auth)
        connect(flow_->context().auth, &AuthProvider::changed, this, &GiftPartnerPickerState::changed);
}

QCoro::Task<std::optional<OrderedJson>> GiftPartnerPickerState::pick(QString actorId, std::optional<QString> userType,
                                                                      bool productMode)
{
    if (open_)
        close();
    actorId_ = actorId;
    userType_ = userType;
    productMode_ = productMode;
    rows_.clear();
    offset_ = 0;
    hasMore_ = false;
    error_.clear();
    chosen_.reset();
    open_ = true;
    ++opening_;
    loading_ = true;
    Q_EMIT changed();
    doLoad();
    QPointer<GiftPartnerPickerState> self(this);
    co_await qCoro(this, &GiftPartnerPickerState::finished);
    if (!self)
        co_return std::nullopt;
    const std::optional<OrderedJson> chosen = chosen_;
    co_return chosen;
}

bool GiftPartnerPickerState::isCurrent() const
{
    return open_ && GiftSession{actorId_, userType_, QString(), 0}.sameUser(flow_->context().auth);
}

QString GiftPartnerPickerState::title() const
{
    if (!isCurrent())
        return GiftTexts::sessionChangedTitle;
    return productMode_ ? QStringLiteral("Choisir un cadeau") : QStringLiteral("Choisir un partenaire Zorvane");
}

QVariantList GiftPartnerPickerState::rows() const
{
    using GiftTexts::text;
    QVariantList list;
    for (const OrderedJson &row : rows_) {
        QVariantMap item;
        if (productMode_) {
            item.insert(QStringLiteral("title"), text(row, u"name"));
            item.insert(QStringLiteral("subtitle"), text(row, u"merchant_name") + QStringLiteral(" · ")
                                                        + GiftTexts::money(row.value(u"amount"), text(row, u"currency")));
        } else {
            item.insert(QStringLiteral("title"), text(row, u"business_name"));
            item.insert(QStringLiteral("subtitle"), text(row, u"city") + QStringLiteral(" · ") + text(row, u"account_masked"));
        }
        list.append(item);
    }
    return list;
}

QString GiftPartnerPickerState::emptyText() const
{
    return productMode_ ? QStringLiteral("Aucun produit à offrir disponible.")
                        : QStringLiteral("Aucun partenaire actif disponible.");
}

void GiftPartnerPickerState::loadMore()
{
    if (!open_ || loading_ || !isCurrent())
        return;
    loading_ = true;
    Q_EMIT changed();
    doLoad();
}

QCoro::Task<> GiftPartnerPickerState::doLoad()
{
    QPointer<GiftPartnerPickerState> self(this);
    const qint64 opening = opening_;
    error_.clear();
    try {
        QCoro::Task<OrderedJson> reading = productMode_ ? service_->products(actorId_, offset_)
                                                        : service_->partners(actorId_, offset_);
        const OrderedJson page = co_await std::move(reading);
        if (self && opening_ == opening && isCurrent()) {
            const QList<OrderedJson> got =
                GiftCardService::rows(page, productMode_ ? u"products" : u"partners");
            offset_ += int(got.size());
            GiftCardService::merge(rows_, got, productMode_ ? u"product_id" : u"merchant_id");
            hasMore_ = GiftCardService::hasMore(page);
        }
    } catch (...) {
        if (self && opening_ == opening && isCurrent())
            error_ = failureText(std::current_exception());
    }
    if (self && opening_ == opening) {
        loading_ = false;
        Q_EMIT changed();
    }
}

void GiftPartnerPickerState::choose(int index)
{
    if (!open_ || index < 0 || index >= rows_.size())
        return;
    chosen_ = rows_.at(index);
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

void GiftPartnerPickerState::close()
{
    if (!open_)
        return;
    open_ = false;
    ++opening_;
    loading_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

// The purchase.

GiftPurchaseState::GiftPurchaseState(const GiftFlow *flow, const GiftCardService *service,
                                     GiftPartnerPickerState *picker, QObject *parent)
    : QObject(parent)
    , flow_(flow)
    , service_(service)
    , picker_(picker)
{
    const GiftContext &context = flow_->context();
    if (context.auth)
        connect(context.auth, &AuthProvider::changed, this, &GiftPurchaseState::changed);
    if (context.accounts)
        connect(context.accounts, &MoneyAccountsProvider::changed, this, &GiftPurchaseState::changed);
}

GiftPurchaseState::~GiftPurchaseState() = default;

void GiftPurchaseState::start(QString actorId, std::optional<QString> userType, QString contactNumber,
                              bool productMode, qint64 generation)
{
    if (open_ || actorId.isEmpty())
        return;
    const GiftContext &context = flow_->context();
    actorId_ = actorId;
    userType_ = userType;
    contact_ = contactNumber;
    productMode_ = productMode;
    generation_ = generation;
    revision_ = context.accounts ? context.accounts->generation() : 0;
    active_ = context.accounts ? context.accounts->sourceAccountId() : std::nullopt;
    source_.reset();
    chosen_.reset();
    checked_.reset();
    number_ = contactNumber;
    currency_ = QStringLiteral("USD");
    amount_.clear();
    message_.clear();
    terms_ = false;
    busy_ = false;
    error_.clear();
    open_ = true;
    Q_EMIT changed();
}

bool GiftPurchaseState::isCurrent() const
{
    if (!open_ || !active_)
        return false;
    const GiftContext &context = flow_->context();
    return GiftSession{actorId_, userType_, *active_, revision_}.holds(context.auth, context.accounts);
}

QString GiftPurchaseState::title() const
{
    if (!isCurrent())
        return GiftTexts::accountChangedTitle;
    return productMode_ ? QStringLiteral("Offrir un petit plaisir") : QStringLiteral("Offrir un bon cadeau");
}

QString GiftPurchaseState::partnerLabel() const
{
    if (chosen_)
        return GiftTexts::text(*chosen_, productMode_ ? u"name" : u"business_name");
    return productMode_ ? QStringLiteral("Choisir un produit") : QStringLiteral("Choisir un partenaire Zorvane");
}

QString GiftPurchaseState::productText() const
{
    if (!productMode_ || !chosen_)
        return QString();
    using GiftTexts::text;
    return text(*chosen_, u"merchant_name") + QStringLiteral(" · ") + GiftTexts::money(chosen_->value(u"amount"), currency_)
        + u'\n' + text(*chosen_, u"pickup_instructions");
}

void GiftPurchaseState::setBeneficiaryNumber(const QString &number)
{
    if (busy_ || number_ == number)
        return;
    number_ = number.left(15);
    checked_.reset();
    terms_ = false;
    Q_EMIT changed();
}

QString GiftPurchaseState::beneficiaryText() const
{
    if (!checked_)
        return QString();
    using GiftTexts::text;
    return QStringLiteral("Titulaire bénéficiaire (nom du profil) : ") + text(*checked_, u"display_name") + u'\n'
        + accountAliasText(checked_->value(u"account_label")) + QStringLiteral("\nCompte : ")
        + text(*checked_, u"account_masked");
}

QList<OrderedJson> GiftPurchaseState::personalAccounts() const
{
    return personalSavingsAccounts(flow_->context().accounts, actorId_);
}

std::optional<QString> GiftPurchaseState::chosenSource() const
{
    return chosenPersonalAccount(personalAccounts(), source_, active_);
}

QVariantList GiftPurchaseState::sources() const
{
    return personalAccountRows(personalAccounts());
}

int GiftPurchaseState::sourceIndex() const
{
    return personalAccountIndex(personalAccounts(), chosenSource());
}

void GiftPurchaseState::chooseSource(int index)
{
    const QList<OrderedJson> accounts = personalAccounts();
    if (busy_ || index < 0 || index >= accounts.size())
        return;
    source_ = accounts.at(index).value(u"account_id").scalarText();
    terms_ = false;
    Q_EMIT changed();
}

void GiftPurchaseState::setCurrency(const QString &currency)
{
    if (busy_ || productMode_ || currency_ == currency || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    checked_.reset();
    terms_ = false;
    Q_EMIT changed();
}

void GiftPurchaseState::setAmountText(const QString &amount)
{
    if (busy_ || productMode_ || amount_ == amount)
        return;
    amount_ = amount;
    terms_ = false;
    Q_EMIT changed();
}

QString GiftPurchaseState::amountError() const
{
    if (productMode_ || amount_.isEmpty() || ticketPrice(amount_))
        return QString();
    return QStringLiteral("Montant positif, deux décimales maximum.");
}

void GiftPurchaseState::setMessage(const QString &message)
{
    if (busy_ || message_ == message)
        return;
    message_ = message.left(500);
    terms_ = false;
    Q_EMIT changed();
}

QString GiftPurchaseState::termsText() const
{
    return productMode_ ? GiftTexts::productTerms : GiftTexts::amountTerms;
}

void GiftPurchaseState::setTermsAccepted(bool accepted)
{
    if (busy_ || terms_ == accepted)
        return;
    terms_ = accepted;
    Q_EMIT changed();
}

bool GiftPurchaseState::canSubmit() const
{
    return isCurrent() && !busy_ && terms_ && chosen_ && checked_ && chosenSource() && ticketPrice(amount_);
}

void GiftPurchaseState::fail(std::exception_ptr failure)
{
    if (isCurrent())
        error_ = failureText(failure);
}

void GiftPurchaseState::choosePartner()
{
    if (isCurrent() && !busy_)
        doChoosePartner();
}

QCoro::Task<> GiftPurchaseState::doChoosePartner()
{
    QPointer<GiftPurchaseState> self(this);
    QPointer<GiftPartnerPickerState> picker = picker_;
    if (!picker)
        co_return;
    QCoro::Task<std::optional<OrderedJson>> picking = picker->pick(actorId_, userType_, productMode_);
    const std::optional<OrderedJson> record = co_await std::move(picking);
    if (!self || !record || !isCurrent())
        co_return;
    chosen_ = *record;
    if (productMode_) {
        currency_ = GiftTexts::text(*record, u"currency");
        amount_ = GiftTexts::text(*record, u"amount");
        checked_.reset();
    }
    terms_ = false;
    Q_EMIT changed();
}

void GiftPurchaseState::previewBeneficiary()
{
    if (!isCurrent() || busy_)
        return;
    if (!fifteenDigits(number_.trimmed())) {
        error_ = QStringLiteral("Saisissez le numéro Zorvane à 15 chiffres du bénéficiaire.");
        Q_EMIT changed();
        return;
    }
    doPreview();
}

QCoro::Task<> GiftPurchaseState::doPreview()
{
    QPointer<GiftPurchaseState> self(this);
    const QString number = number_.trimmed();
    const QString currency = currency_;
    busy_ = true;
    error_.clear();
    checked_.reset();
    terms_ = false;
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> asking = service_->beneficiary(actorId_, number, currency);
        const OrderedJson answer = co_await std::move(asking);
        if (self && isCurrent() && number_.trimmed() == number && currency_ == currency) {
            if (!contact_.isEmpty() && number == contact_ && GiftTexts::text(answer, u"account_number") != contact_)
                error_ = QStringLiteral(
                    "Le compte confirmé ne correspond pas au contact. Actualisez Contacts et sélectionnez-le à nouveau.");
            else
                checked_ = answer;
        }
    } catch (...) {
        if (self)
            fail(std::current_exception());
    }
    if (self && open_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

void GiftPurchaseState::submit()
{
    if (canSubmit())
        doSubmit();
}

void GiftPurchaseState::close()
{
    if (!open_ || busy_)
        return;
    open_ = false;
    Q_EMIT changed();
}

QCoro::Task<> GiftPurchaseState::doSubmit()
{
    QPointer<GiftPurchaseState> self(this);
    if (!canSubmit())
        co_return;
    using GiftTexts::text;
    const std::optional<QString> price = ticketPrice(amount_);
    const OrderedJson record = *chosen_;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("merchant_id"), record.value(u"merchant_id"));
    body.set(QStringLiteral("beneficiary_account_id"), checked_->value(u"account_id"));
    body.set(QStringLiteral("source_account_id"), *chosenSource());
    body.set(QStringLiteral("amount"), *price);
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("message"), message_.trimmed());
    body.set(QStringLiteral("accept_terms"), OrderedJson(true));
    body.set(QStringLiteral("terms_version"), QStringLiteral("gift-cards-v1"));
    if (productMode_)
        body.set(QStringLiteral("product_id"), record.value(u"product_id"));
    const GiftSession session{actorId_, userType_, *active_, revision_};
    const qint64 generation = generation_;
    const bool productMode = productMode_;
    auto still = [self]() { return self && self->isCurrent(); };
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> quoting = service_->purchaseQuote(actorId_, body);
        const OrderedJson quote = co_await std::move(quoting);
        if (!still())
            co_return;
        const QString currency = text(quote, u"currency");
        if (productMode) {
            const OrderedJson product = quote.value(u"product");
            const std::optional<QString> amount = ticketPrice(text(quote, u"amount"));
            const std::optional<QString> total = ticketPrice(text(quote, u"total_debited"));
            const bool same = product.isObject() && product.value(u"product_id") == body.value(u"product_id")
                && quote.value(u"merchant_id") == body.value(u"merchant_id")
                && quote.value(u"beneficiary_account_id") == body.value(u"beneficiary_account_id")
                && quote.value(u"source_account_id") == body.value(u"source_account_id")
                && quote.value(u"currency") == body.value(u"currency") && amount == price && total == price;
            if (!same) {
                error_ = changedProductText;
                busy_ = false;
                Q_EMIT changed();
                co_return;
            }
        }
        QStringList lines;
        const OrderedJson product = quote.value(u"product");
        if (product.isObject())
            lines << text(product, u"name") << text(product, u"pickup_instructions");
        lines << QStringLiteral("Partenaire : ") + text(quote, u"merchant_name")
              << QStringLiteral("Bénéficiaire (nom du profil) : ") + text(quote, u"beneficiary_display_name")
              << accountAliasText(quote.value(u"beneficiary_account_label"))
              << QStringLiteral("Compte : ") + text(quote, u"beneficiary_account_masked")
              << QStringLiteral("Compte source : ") + text(quote, u"source_account_number")
              << QStringLiteral("Montant : ") + GiftTexts::money(quote.value(u"amount"), currency)
              << QStringLiteral("Frais : ") + GiftTexts::money(quote.value(u"fee_amount"), currency)
              << QStringLiteral("Total débité : ") + GiftTexts::money(quote.value(u"total_debited"), currency) << QString()
              << (productMode ? GiftTexts::productTerms : GiftTexts::amountTerms)
              << QStringLiteral("Devis valable jusqu’au ") + GiftTexts::date(quote.value(u"expires_at"))
                     + QStringLiteral(" (Kinshasa).");
        // A quote without expiry cannot be confirmed here: its expiry is
        // an unreadable time then.
        const QString expiresAt = text(quote, u"expires_at");
        QCoro::Task<bool> confirming =
            flow_->confirm(session, QStringLiteral("Vérifier le cadeau à financer"), lines.join(u'\n'), expiresAt);
        const bool confirmed = co_await std::move(confirming);
        if (!self || !confirmed || !still()) {
            if (self && open_) {
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        // What the PIN card restates of the review.
        MoneyStepReview restated(QStringLiteral("Vérifier le cadeau à financer"));
        restated.amount(text(quote, u"amount"), currency, QStringLiteral("Montant"))
            .fee(text(quote, u"fee_amount"))
            .total(text(quote, u"total_debited"))
            .recipient(text(quote, u"beneficiary_display_name"), QStringLiteral("Bénéficiaire (nom du profil)"))
            .debited(text(quote, u"source_account_number"), QStringLiteral("Compte source"));
        QCoro::Task<std::optional<QString>> pinning =
            flow_->pin(QStringLiteral("Financer le bon cadeau"), still, restated.pinSubtitle());
        const std::optional<QString> pin = co_await std::move(pinning);
        if (!self || !pin || !still()) {
            if (self && open_) {
                busy_ = false;
                Q_EMIT changed();
            }
            co_return;
        }
        GiftFlow::Operation operation = GiftFlow::operation(session, FinancialIntentKind::giftPurchase, *pin, still);
        operation.body.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
        operation.presentation.set(QStringLiteral("title"), QStringLiteral("Bon cadeau chez ") + text(quote, u"merchant_name"));
        operation.presentation.set(QStringLiteral("amount"), quote.value(u"amount"));
        operation.presentation.set(QStringLiteral("currency"), quote.value(u"currency"));
        if (productMode)
            operation.presentation.set(QStringLiteral("product_id"), body.value(u"product_id"));
        operation.receiptTitle = QStringLiteral("Bon cadeau financé");
        QCoro::Task<std::optional<OrderedJson>> running = flow_->execute(operation);
        const std::optional<OrderedJson> result = co_await std::move(running);
        if (result && still()) {
            busy_ = false;
            open_ = false;
            Q_EMIT changed();
            Q_EMIT purchased(text(*result, u"gift_id"), generation);
            co_return;
        }
    } catch (...) {
        if (self)
            fail(std::current_exception());
    }
    if (self && open_) {
        busy_ = false;
        Q_EMIT changed();
    }
}
