/*
 * Lets a merchant publish products and withdraw them from the catalogue, with a list state that
 * owns the form it opens. The form's run() waits until the form finishes and answers whether a
 * product was published; the list then reads itself again. Each opening of the list has its own
 * number, raised by start() and close(), so that an answer meant for an earlier opening is
 * dropped. Service failures caught on the way end up as text in error_, in the form or in the
 * list.
 */
#include "personal/giftcards/gift_products_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/services/financial_funding_service.h"
#include "personal/giftcards/gift_card_service.h"
#include "personal/giftcards/gift_texts.h"
#include "personal/typed_count.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/money_input.h"

namespace {

// quantityError() and body() both ask here, so the message shown and the refusal to send follow
// one rule. No value means the text is not an accepted count, 10000 being the ceiling.
std::optional<int> quantityOf(const QString &text)
{
    return typedCount<5>(text, 10000);
}

} // namespace

// The form.

GiftProductFormState::GiftProductFormState(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<bool> GiftProductFormState::run(QList<OrderedJson> merchants, Publish publish)
{
    // A form still open is closed first, so that the run() waiting on it receives its finished
    // signal.
    if (open_)
        close();
    merchants_ = merchants;
    publish_ = std::move(publish);
    merchantIndex_ = 0;
    name_.clear();
    instructions_.clear();
    currency_ = QStringLiteral("USD");
    price_.clear();
    quantity_.clear();
    // Keeps the field messages silent on a fresh form: they appear only once a submission was
    // tried.
    tried_ = false;
    busy_ = false;
    published_ = false;
    error_.clear();
    open_ = true;
    Q_EMIT changed();
    QPointer<GiftProductFormState> self(this);
    // Rests here while the merchant types. A dismissal and a successful publication both emit
    // finished, and published_ tells them apart.
    co_await qCoro(this, &GiftProductFormState::finished);
    // The form may have been destroyed during the wait; published_ cannot be read then, and the
    // answer is false.
    if (!self)
        co_return false;
    const bool published = published_;
    co_return published;
}

QVariantList GiftProductFormState::merchantRows() const
{
    // One row per merchant in the same order, nameless ones included, because the chosen row's
    // index is used directly in merchants_.
    QVariantList rows;
    for (const OrderedJson &merchant : merchants_)
        rows.append(GiftTexts::text(merchant, u"business_name"));
    return rows;
}

void GiftProductFormState::edited()
{
    // One signal is enough after an edit: the field errors are computed when read, so they refresh
    // along with the fields.
    Q_EMIT changed();
}

void GiftProductFormState::setMerchantIndex(int index)
{
    // The bounds test keeps merchantIndex_ valid for the lookup in body(), which does not check it
    // again.
    if (busy_ || index == merchantIndex_ || index < 0 || index >= merchants_.size())
        return;
    merchantIndex_ = index;
    edited();
}

void GiftProductFormState::setName(const QString &name)
{
    if (busy_ || name_ == name)
        return;
    // Longer text is cut, not refused: 130 characters leave the first 120. The test above compares
    // the uncut text, so pasting the same 130 again still signals and lets the field show what was
    // kept.
    name_ = name.left(120);
    edited();
}

void GiftProductFormState::setInstructions(const QString &instructions)
{
    if (busy_ || instructions_ == instructions)
        return;
    instructions_ = instructions.left(500);
    edited();
}

void GiftProductFormState::setCurrency(const QString &currency)
{
    // Any code other than these two is ignored without a message, so currency_ holds one of them
    // whenever body() reads it.
    if (busy_ || currency_ == currency || (currency != u"USD" && currency != u"CDF"))
        return;
    currency_ = currency;
    edited();
}

void GiftProductFormState::setPrice(const QString &price)
{
    if (busy_ || price_ == price)
        return;
    // Kept exactly as typed, so that a half-entered price is not rewritten under the cursor;
    // body() sends the form ticketPrice gives it.
    price_ = price;
    edited();
}

void GiftProductFormState::setQuantity(const QString &quantity)
{
    if (busy_ || quantity_ == quantity)
        return;
    quantity_ = quantity;
    edited();
}

QString GiftProductFormState::nameError() const
{
    // A name made only of spaces counts as missing, as it does in body(), which sends the trimmed
    // text.
    return tried_ && name_.trimmed().isEmpty() ? QStringLiteral("Indiquez le nom du produit.") : QString();
}

QString GiftProductFormState::instructionsError() const
{
    return tried_ && instructions_.trimmed().isEmpty() ? QStringLiteral("Indiquez les consignes de retrait.") : QString();
}

QString GiftProductFormState::priceError() const
{
    return tried_ && !ticketPrice(price_) ? QStringLiteral("Indiquez un prix positif.") : QString();
}

QString GiftProductFormState::quantityError() const
{
    return tried_ && !quantityOf(quantity_) ? QStringLiteral("Indiquez une quantité de 1 à 10 000.") : QString();
}

std::optional<OrderedJson> GiftProductFormState::body() const
{
    // The one gate before sending, whether or not messages are shown yet. A result means each
    // field passed: a quantity typed "25" leaves as the integer 25, and a name typed " Panier " as
    // "Panier". The test for an empty merchant list also protects the at() below.
    const std::optional<QString> amount = ticketPrice(price_);
    const std::optional<int> quantity = quantityOf(quantity_);
    if (merchants_.isEmpty() || name_.trimmed().isEmpty() || instructions_.trimmed().isEmpty() || !amount || !quantity)
        return std::nullopt;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("merchant_id"), GiftTexts::text(merchants_.at(merchantIndex_), u"merchant_id"));
    body.set(QStringLiteral("name"), name_.trimmed());
    body.set(QStringLiteral("pickup_instructions"), instructions_.trimmed());
    body.set(QStringLiteral("amount"), *amount);
    body.set(QStringLiteral("currency"), currency_);
    body.set(QStringLiteral("quantity"), OrderedJson::integer(*quantity));
    return body;
}

void GiftProductFormState::submit()
{
    if (busy_ || !open_)
        return;
    // Set and signalled before the check, so that the messages appear even when body() refuses and
    // nothing is sent.
    tried_ = true;
    Q_EMIT changed();
    if (body())
        doSubmit();
}

void GiftProductFormState::close()
{
    // A dismissal is ignored while a publication runs. Otherwise published_ is still false here,
    // so run() answers false.
    if (!open_ || busy_)
        return;
    open_ = false;
    Q_EMIT changed();
    Q_EMIT finished();
}

QCoro::Task<> GiftProductFormState::doSubmit()
{
    QPointer<GiftProductFormState> self(this);
    std::optional<OrderedJson> made = body();
    if (!made || !publish_)
        co_return;
    // The route reads its key in the body: the door puts there the key it
    // keeps for this product's intent.
    OrderedJson sent = *made;
    sent.set(QStringLiteral("idempotency_key"), OrderedJson());
    // Raised before the first suspension: from here on submit(), close() and the setters return
    // early, so the product cannot be sent twice or edited midway.
    busy_ = true;
    error_.clear();
    Q_EMIT changed();
    // The copy must live as long as the await. The callable is a coroutine lambda, whose captures
    // stay in the callable itself, and publish_ could disappear with the form.
    const Publish publish = publish_;
    try {
        QCoro::Task<void> publishing = publish(sent);
        co_await std::move(publishing);
        if (self && open_) {
            busy_ = false;
            // Set before finished is emitted, because run() reads it when it wakes.
            published_ = true;
            open_ = false;
            Q_EMIT changed();
            Q_EMIT finished();
            co_return;
        }
    } catch (...) {
        // The form stays open with its fields intact, so the merchant can correct them and try
        // again; busy_ is lowered below.
        if (self && open_)
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    if (self && open_) {
        busy_ = false;
        Q_EMIT changed();
    }
}

// The management dialog.

GiftProductsState::GiftProductsState(GiftContext context, const GiftCardService *service, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , service_(service)
    , form_(new GiftProductFormState(this))
{
    // Only the sign-in is watched, since isCurrent() depends on the user and not on the accounts.
    // The form is a child of this object and is destroyed with it.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, &GiftProductsState::changed);
}

void GiftProductsState::start(QString actorId, std::optional<QString> userType)
{
    actorId_ = actorId;
    userType_ = userType;
    products_.clear();
    merchants_.clear();
    offset_ = 0;
    hasMore_ = false;
    error_.clear();
    withdrawing_.reset();
    open_ = true;
    // Makes late answers recognisable: a read begun under opening 3, then a close() and a new
    // start(), finds 5 here and is dropped.
    ++opening_;
    loading_ = true;
    Q_EMIT changed();
    if (isCurrent())
        doLoad(false);
}

bool GiftProductsState::isCurrent() const
{
    // Only the user matters for the catalogue, so the other session fields are left empty and
    // sameUser is asked instead of holds.
    return open_ && GiftSession{actorId_, userType_, QString(), 0}.sameUser(context_.auth);
}

QVariantList GiftProductsState::rows() const
{
    using GiftTexts::text;
    QVariantList rows;
    // Rows keep the order of products_, because closeProduct() receives a row's index and looks it
    // up there. Withdrawn products stay listed, marked inactive, with a notice in place of their
    // remaining quantity.
    for (const OrderedJson &product : products_) {
        const bool active = GiftTexts::isTrue(product, u"is_active");
        rows.append(QVariantMap{
            {QStringLiteral("title"), text(product, u"name")},
            {QStringLiteral("subtitle"), text(product, u"merchant_name") + QStringLiteral(" · ")
                                             + GiftTexts::money(product.value(u"amount"), text(product, u"currency")) + u'\n'
                                             + (active ? text(product, u"quantity_remaining") + QStringLiteral(" disponible(s)")
                                                       : QStringLiteral("Retiré du catalogue"))},
            {QStringLiteral("active"), active}});
    }
    return rows;
}

QString GiftProductsState::emptyText() const
{
    // The merchants come with the catalogue's answer; without one the merchant cannot publish, so
    // the text gives the condition instead of an invitation.
    return merchants_.isEmpty() ? QStringLiteral("La publication de produits est réservée aux propriétaires d’un commerce actif.")
                                : QStringLiteral("Publiez un produit avec un prix, une quantité et des consignes de retrait.");
}

QString GiftProductsState::withdrawTitle() const
{
    if (!withdrawing_)
        return QString();
    return QStringLiteral("Retirer « ") + GiftTexts::text(*withdrawing_, u"name") + QStringLiteral(" » du catalogue ?");
}

void GiftProductsState::load(bool append)
{
    if (!isCurrent())
        return;
    loading_ = true;
    Q_EMIT changed();
    doLoad(append);
}

QCoro::Task<> GiftProductsState::doLoad(bool append)
{
    QPointer<GiftProductsState> self(this);
    // Remembered before the wait and compared after it, since the list may be closed and opened
    // again meanwhile.
    const qint64 opening = opening_;
    error_.clear();
    try {
        QCoro::Task<OrderedJson> reading = service_->products(actorId_, append ? offset_ : 0, true);
        const OrderedJson page = co_await std::move(reading);
        // All three must hold before a member is touched: the object still exists, the opening is
        // the same and so is the user.
        if (self && opening_ == opening && isCurrent()) {
            const QList<OrderedJson> got = GiftCardService::rows(page, u"products");
            const QList<OrderedJson> merchants = GiftCardService::rows(page, u"merchants");
            // Cleared only once the new page has arrived, so the old rows stay on screen while it
            // loads and remain if the read fails.
            if (!append) {
                products_.clear();
                offset_ = 0;
            }
            // Advances by the rows received, not by the size of the merged list: 20 rows read from
            // offset 20 give 40, whatever the merge kept.
            offset_ += int(got.size());
            GiftCardService::merge(products_, got, u"product_id");
            merchants_ = merchants;
            hasMore_ = GiftCardService::hasMore(page);
        }
    } catch (...) {
        if (self && opening_ == opening && isCurrent())
            error_ = GroupFinanceGuard::failureText(std::current_exception());
    }
    settle(self, opening);
}

void GiftProductsState::publish()
{
    if (canPublish())
        doPublish();
}

QCoro::Task<> GiftProductsState::doPublish()
{
    QPointer<GiftProductsState> self(this);
    const QString actor = actorId_;
    const GiftCardService *service = service_;
    GiftProductFormState::Publish step = [self, actor, service](OrderedJson body) -> QCoro::Task<void> {
        // Checked when the form sends, not when it opened, as the user may have changed while
        // typing. The form's doSubmit() catches the exception and shows it as its error.
        if (!self || !self->isCurrent())
            throw WalletException(QStringLiteral("Session modifiée."));
        QCoro::Task<OrderedJson> sending = service->publishProduct(actor, body);
        co_await std::move(sending);
    };
    QCoro::Task<bool> running = form_->run(merchants_, step);
    const bool published = co_await std::move(running);
    // Reads again from the start, so the new product comes from the service and is not added by
    // hand.
    if (self && published && isCurrent())
        load(false);
}

void GiftProductsState::closeProduct(int index)
{
    if (!isCurrent() || loading_ || index < 0 || index >= products_.size()
        || !GiftTexts::isTrue(products_.at(index), u"is_active"))
        return;
    // Only marks the product; nothing is sent before confirmWithdraw(). The row itself is kept,
    // not its index, so a list read again meanwhile cannot turn the confirmation towards another
    // product.
    withdrawing_ = products_.at(index);
    Q_EMIT changed();
}

void GiftProductsState::cancelWithdraw()
{
    withdrawing_.reset();
    Q_EMIT changed();
}

void GiftProductsState::confirmWithdraw()
{
    if (!withdrawing_)
        return;
    const OrderedJson row = *withdrawing_;
    // Emptied before anything else is decided, so the question closes in each case and a second
    // press finds nothing to confirm.
    withdrawing_.reset();
    if (!isCurrent() || loading_) {
        Q_EMIT changed();
        return;
    }
    doWithdraw(row);
}

QCoro::Task<> GiftProductsState::doWithdraw(OrderedJson row)
{
    QPointer<GiftProductsState> self(this);
    const qint64 opening = opening_;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    // C++ does not allow co_await inside a catch handler, so the failure is stored here and the
    // reload happens after the try block.
    std::exception_ptr failure;
    bool unconfirmed = false;
    try {
        QCoro::Task<OrderedJson> closing = service_->closeProduct(actorId_, GiftTexts::text(row, u"product_id"));
        co_await std::move(closing);
    } catch (const WriteNotConfirmedException &) {
        failure = std::current_exception();
        unconfirmed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Applied, or not confirmed: the catalogue is read again, so that it
    // shows what the service holds.
    if ((!failure || unconfirmed) && self && opening_ == opening && isCurrent()) {
        QCoro::Task<> reloading = doLoad(false);
        co_await std::move(reloading);
    }
    // Must come after the reload, because doLoad() clears error_ when it starts; set earlier, the
    // failure of an unconfirmed write would be erased.
    if (failure && self && opening_ == opening && isCurrent())
        error_ = GroupFinanceGuard::failureText(failure);
    // Needed when no reload took place, to lower loading_. After a reload, which has already
    // settled, it signals once more so that the error just set is shown.
    settle(self, opening);
}

void GiftProductsState::close()
{
    if (!open_)
        return;
    if (form_->isOpen())
        form_->close();
    open_ = false;
    // Answers still on their way no longer match, so settle() will not lower loading_ for them; it
    // is lowered here.
    ++opening_;
    withdrawing_.reset();
    loading_ = false;
    Q_EMIT changed();
}

void GiftProductsState::settle(QPointer<GiftProductsState> list, qint64 opening)
{
    // Reaches the list only through the pointer, since its callers get here after a wait during
    // which the list may have been destroyed or opened anew.
    if (list && list->opening_ == opening && list->open_) {
        list->loading_ = false;
        Q_EMIT list->changed();
    }
}
