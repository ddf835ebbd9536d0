/*
 * Keeps a page of former cards in step with the sign-in and the session, and fills it from the
 * wallet service. Signals from both dependencies lead to dependenciesChanged, which drops the
 * page, leaves it alone, or replaces it and starts load. The coroutine remembers the actor, epoch
 * and serial it began with and compares them through isCurrent once the answer is back, so a late
 * answer cannot land on another person's page. The properties read page_, and changed tells QML to
 * read them again.
 */
#include "personal/bankcards/payment_cards_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/json/ordered_json.h"
#include "foundation/shell/wallet_app.h"

#include <QRegularExpression>

PaymentCardsScreenState::PaymentCardsScreenState(QObject *parent)
    : PaymentCardsScreenState(WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
                              WalletApp::current() ? &WalletApp::current()->client() : nullptr, parent)
{
}

PaymentCardsScreenState::PaymentCardsScreenState(AuthProvider *auth, HttpClient *client, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , client_(client)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &PaymentCardsScreenState::dependenciesChanged);
    if (client_)
        connect(client_, &HttpClient::sessionEpochChanged, this, &PaymentCardsScreenState::dependenciesChanged);
    // A person may already be signed in, and then no signal would come to open the first page.
    dependenciesChanged();
}

PaymentCardsScreenState::~PaymentCardsScreenState()
{
    ++serial_;
}

QString PaymentCardsScreenState::cardTitle(const OrderedJson &card)
{
    const OrderedJson *type = card.find(u"card_type");
    const bool physical = type && type->isString() && type->toString() == u"physical";
    return physical ? QStringLiteral("Carte physique") : QStringLiteral("Carte virtuelle");
}

QString PaymentCardsScreenState::cardSubtitle(const OrderedJson &card)
{
    // Anchored to the whole text, so "0042" is shown while "12345", "42" or a JSON number 4242
    // gives the masked wording.
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    const OrderedJson *last = card.find(u"last_four");
    if (last && last->isString() && fourDigits.match(last->toString()).hasMatch())
        return QStringLiteral("•••• ") + last->toString();
    return QStringLiteral("Numéro masqué");
}

bool PaymentCardsScreenState::isCurrent(const QString &actorId, qint64 sessionEpoch, qint64 serial) const
{
    // Both serials must match. After a lock the counter moves from 1 to 2 and the next page gets
    // 3, so an answer for 1 is refused even when the same actor unlocks in the same session.
    return page_ && page_->serial == serial && serial_ == serial && auth_ && client_ && auth_->isAuthenticated()
        && !auth_->isLocked() && auth_->userIdText() == actorId && client_->sessionEpoch() == sessionEpoch;
}

void PaymentCardsScreenState::dependenciesChanged()
{
    const bool visible = auth_ && client_ && auth_->isAuthenticated() && !auth_->isLocked()
        && !auth_->userIdText().isEmpty();
    if (!visible) {
        if (page_) {
            page_.reset();
            ++serial_;
            Q_EMIT changed();
        }
        return;
    }
    const QString actor = auth_->userIdText();
    const qint64 epoch = client_->sessionEpoch();
    // Other changes in the auth provider end here, which keeps the loaded list and avoids a second
    // request.
    if (page_ && page_->actorId == actor && page_->sessionEpoch == epoch)
        return;
    Page page;
    page.actorId = actor;
    page.sessionEpoch = epoch;
    page.serial = ++serial_;
    page_ = page;
    Q_EMIT changed();
    load();
}

void PaymentCardsScreenState::reload()
{
    load();
}

QCoro::Task<> PaymentCardsScreenState::load()
{
    if (!page_ || page_->loading || !isCurrent(page_->actorId, page_->sessionEpoch, page_->serial))
        co_return;
    QPointer<PaymentCardsScreenState> self(this);
    QPointer<HttpClient> client = client_;
    const QString actor = page_->actorId;
    const qint64 epoch = page_->sessionEpoch;
    const qint64 serial = page_->serial;
    page_->loading = true;
    // Clearing the failure makes a list from an earlier successful load visible again while the
    // retry runs.
    page_->failed = false;
    Q_EMIT changed();

    std::optional<QVariantList> cards;
    try {
        RequestOptions options;
        options.extras.expectedActorId = actor;
        const QString path = QStringLiteral("/v1/virtual-cards");
        const OrderedJson query;
        const HttpResponse response = co_await client->get(path, query, options);
        const OrderedJson *success = response.data.isObject() ? response.data.find(u"success") : nullptr;
        const OrderedJson *data = response.data.isObject() ? response.data.find(u"data") : nullptr;
        // An empty array still yields a list, so the page shows as empty; a missing flag, a text
        // "true" or a non-array leaves cards unset and counts as a failure.
        if (success && success->isBool() && success->toBool() && data && data->isArray()) {
            QVariantList list;
            for (const OrderedJson &card : data->elements()) {
                if (!card.isObject())
                    continue;
                list.append(QVariantMap{{QStringLiteral("title"), cardTitle(card)},
                                        {QStringLiteral("subtitle"), cardSubtitle(card)}});
            }
            cards = list;
        }
    } catch (...) {
        cards.reset();
    }
    // The object may be gone after the wait, so self is tested before any member is touched.
    if (!self || !isCurrent(actor, epoch, serial))
        co_return;
    if (cards)
        page_->cards = cards;
    else
        page_->failed = true;
    page_->loading = false;
    Q_EMIT changed();
}

QVariantList PaymentCardsScreenState::cards() const
{
    return hasList() ? *page_->cards : QVariantList();
}
