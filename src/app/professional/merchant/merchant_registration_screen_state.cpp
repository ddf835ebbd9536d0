/*
 * Runs a registration form from typed texts to a reviewed creation request. The texts are kept by
 * field key, checked, built into a body and handed to the entity-creation flow, which asks its
 * question through `review_`. `readRegistered` can instead fill the same form from an existing
 * commerce and set `registered_`, after which `run` refuses to start. Both coroutines may resume
 * after the page or session has changed, so they hold guarded pointers and test them after
 * waiting. `busy_` blocks text edits, a second submission and a late fill.
 */
#include "professional/merchant/merchant_registration_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "professional/organizations/entity_creation.h"
#include "professional/organizations/entity_creation_review.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

namespace {

// One row drives the screen's description, the text limit, validation, the request body and the
// fill from the server, so a field added to the table reaches them together. Labels are read as
// UTF-8, but keys and keyboard names as Latin-1. `max` counts UTF-16 units.
struct Field {
    const char *key;
    const char *label;
    int max;
    bool required;
    const char *keyboard;
};

constexpr Field formFields[] = {
    {"business_name", "Nom commercial", 150, true, "text"},
    {"city", "Ville", 120, true, "text"},
    {"province", "Province", 120, false, "text"},
    {"address_line", "Adresse du commerce", 120, false, "text"},
    {"phone", "Téléphone professionnel", 120, false, "phone"},
    {"email", "Email professionnel", 120, false, "email"},
    {"tax_id", "Identifiant fiscal", 120, false, "text"},
};

struct Activity {
    const char *value;
    const char *label;
};

// "retail" is also the fallback in `setBusinessType`, so its row has to stay.
constexpr Activity activityRows[] = {
    {"retail", "Boutique et vente"},
    {"service", "Prestations de services"},
    {"restaurant", "Restauration"},
    {"car_dealer", "Concessionnaire automobile"},
    {"other", "Autre activité"},
};

// Gives a pointer into the static table, which the caller does not own, or null for an unknown
// key.
const Field *fieldOf(const QString &key)
{
    for (const Field &field : formFields) {
        if (key == QLatin1String(field.key))
            return &field;
    }
    return nullptr;
}

} // namespace

MerchantRegistrationHolders MerchantRegistrationHolders::fromApp()
{
    MerchantRegistrationHolders holders;
    WalletApp *app = WalletApp::current();
    if (!app)
        return holders;
    holders.auth = app->authProvider();
    QObject *accounts = app->holder(HolderSlot::moneyAccounts);
    holders.accounts = dynamic_cast<MoneyAccountsHolder *>(accounts);
    // Kept only if the cast succeeded, so the interface and its object are set together or both
    // null.
    holders.accountsObject = holders.accounts ? accounts : nullptr;
    holders.store = app->secureStore();
    holders.client = &app->client();
    return holders;
}

MerchantRegistrationScreenState::MerchantRegistrationScreenState(QObject *parent)
    : MerchantRegistrationScreenState(MerchantRegistrationHolders::fromApp(), parent)
{
}

MerchantRegistrationScreenState::MerchantRegistrationScreenState(MerchantRegistrationHolders holders, QObject *parent)
    : QObject(parent)
    , holders_(std::move(holders))
    , review_(new EntityCreationReview(this))
{
    // The review and the account holder both feed the page's single signal; the account getters
    // read the holder afresh on each call, so there is no copy to update.
    connect(review_, &EntityCreationReview::changed, this, &MerchantRegistrationScreenState::changed);
    if (holders_.accounts && holders_.accountsObject)
        holders_.accounts->listen(this, [this] { Q_EMIT changed(); });
}

MerchantRegistrationScreenState::~MerchantRegistrationScreenState() = default;

QVariantList MerchantRegistrationScreenState::fields() const
{
    QVariantList list;
    for (const Field &field : formFields) {
        list.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(field.key)},
                                {QStringLiteral("label"), QString::fromUtf8(field.label)},
                                {QStringLiteral("max"), field.max},
                                {QStringLiteral("required"), field.required},
                                {QStringLiteral("keyboard"), QString::fromLatin1(field.keyboard)}});
    }
    return list;
}

QVariantList MerchantRegistrationScreenState::activities() const
{
    QVariantList list;
    for (const Activity &activity : activityRows) {
        list.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(activity.value)},
                                {QStringLiteral("label"), QString::fromUtf8(activity.label)}});
    }
    return list;
}

QVariantMap MerchantRegistrationScreenState::texts() const
{
    QVariantMap map;
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantMap MerchantRegistrationScreenState::errors() const
{
    QVariantMap map;
    for (auto it = errors_.cbegin(); it != errors_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void MerchantRegistrationScreenState::setBusinessType(const QString &type)
{
    bool known = false;
    for (const Activity &activity : activityRows)
        known = known || type == QLatin1String(activity.value);
    // An unlisted value becomes "retail" even when another activity was chosen before.
    const QString chosen = known ? type : QStringLiteral("retail");
    if (chosen == businessType_)
        return;
    businessType_ = chosen;
    Q_EMIT changed();
}

// `accountLabel` and `accountNumber` dereference the active account on the strength of this test,
// so it must keep checking that one is present.
bool MerchantRegistrationScreenState::hasAccount() const
{
    return holders_.accounts && holders_.accountsObject && holders_.accounts->sourceAccountId().has_value()
        && holders_.accounts->activeAccount().has_value();
}

QString MerchantRegistrationScreenState::accountLabel() const
{
    if (!hasAccount())
        return QStringLiteral("Choisir un compte depuis le profil");
    const QString label = holders_.accounts->activeAccount()->value(QLatin1String("label")).toString().trimmed();
    return label.isEmpty() ? QStringLiteral("Compte actif") : label;
}

QString MerchantRegistrationScreenState::accountNumber() const
{
    if (!hasAccount())
        return QString();
    return ZorvaneAccountNumber::format(
        holders_.accounts->activeAccount()->value(QLatin1String("zorvane_account_number")).toString());
}

void MerchantRegistrationScreenState::setText(const QString &key, const QString &text)
{
    const Field *field = fieldOf(key);
    if (!field || busy_)
        return;
    // Compared after the cut, so text added past the limit neither signals nor clears the field's
    // error.
    const QString cut = text.left(field->max);
    if (texts_.value(key) == cut)
        return;
    texts_.insert(key, cut);
    errors_.remove(key);
    Q_EMIT changed();
}

// Required fields are written even when blank, optional ones only with content: a city of " Goma "
// and an empty phone give "city":"Goma" and no phone key.
OrderedJson MerchantRegistrationScreenState::form() const
{
    OrderedJson body = OrderedJson::object();
    for (const Field &field : formFields) {
        const QString key = QString::fromLatin1(field.key);
        const QString value = texts_.value(key).trimmed();
        if (field.required || !value.isEmpty())
            body.set(key, OrderedJson(value));
        // Tied to the first row, so the activity comes second in the body, straight after the
        // name.
        if (key == u"business_name")
            body.set(QStringLiteral("business_type"), OrderedJson(businessType_));
    }
    return body;
}

bool MerchantRegistrationScreenState::validate()
{
    errors_.clear();
    for (const Field &field : formFields) {
        const QString key = QString::fromLatin1(field.key);
        if (field.required && texts_.value(key).trimmed().isEmpty())
            errors_.insert(key, requiredText);
    }
    // Sent on success as well, so that errors cleared above leave the screen.
    Q_EMIT changed();
    return errors_.isEmpty();
}

void MerchantRegistrationScreenState::loadRegistered()
{
    // A QCoro task starts at once and runs on when its handle is destroyed, so dropping the handle
    // here does not cancel the reading.
    QCoro::Task<void> reading = readRegistered();
    Q_UNUSED(reading);
}

QCoro::Task<void> MerchantRegistrationScreenState::readRegistered()
{
    if (!holders_.client || !holders_.auth || !holders_.auth->isAuthenticated() || !holders_.auth->userId())
        co_return;
    QPointer<MerchantRegistrationScreenState> self(this);
    QPointer<AuthProvider> auth = holders_.auth;
    const QString actor = auth->userIdText();
    try {
        const QString path = QStringLiteral("/v1/merchant-portal/settings");
        const OrderedJson query;
        RequestOptions options;
        options.extras.expectedActorId = actor;
        QCoro::Task<HttpResponse> asking = holders_.client->get(path, query, options);
        const HttpResponse answer = co_await std::move(asking);
        // The answer is dropped if the page has gone, the user is no longer the one who asked, or
        // a submission has begun; filling the form then would change texts being sent.
        if (!self || !auth || auth->userIdText() != actor || busy_)
            co_return;
        const OrderedJson data = answer.data.value(u"data");
        const OrderedJson *name = data.isObject() ? data.find(u"business_name") : nullptr;
        // Without a usable name the answer counts as no commerce: texts and errors stay as they
        // are and registration remains open.
        if (!name || !name->isString() || name->toString().trimmed().isEmpty())
            co_return;
        for (const Field &field : formFields) {
            const OrderedJson *value = data.find(QString::fromLatin1(field.key));
            // Written straight to the map rather than through `setText`, so the fields share the
            // signal below; the same length limit is applied here. Values that are not strings
            // leave the typed text alone.
            if (value && value->isString())
                texts_.insert(QString::fromLatin1(field.key), value->toString().left(field.max));
        }
        const OrderedJson *type = data.find(u"business_type");
        if (type && type->isString())
            setBusinessType(type->toString());
        errors_.clear();
        registered_ = true;
        Q_EMIT changed();
    } catch (...) {
        // No commerce read: the form stays empty for a registration.
    }
}

void MerchantRegistrationScreenState::submit()
{
    QCoro::Task<void> running = run();
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantRegistrationScreenState::run()
{
    // The order matters: a running or finished registration returns before `validate` touches the
    // errors, and missing texts are marked even when no account is available.
    if (busy_ || registered_ || !validate() || !hasAccount())
        co_return;
    QPointer<MerchantRegistrationScreenState> self(this);
    QPointer<AuthProvider> auth = holders_.auth;
    MoneyAccountsHolder *accounts = holders_.accounts;
    QPointer<QObject> accountsObject = holders_.accountsObject;
    // The user, user type, account and context version are noted before the first wait;
    // `parts.current` compares the live values with these.
    const std::optional<QString> userId = auth ? auth->userId() : std::nullopt;
    const QString userType = auth ? auth->userTypeText() : QString();
    const std::optional<QString> accountId = accounts ? accounts->sourceAccountId() : std::nullopt;
    const qint64 version = accounts ? accounts->contextVersion() : 0;
    // Set before the first suspension, so a second tap returns at the top of this method.
    busy_ = true;
    Q_EMIT changed();

    EntityCreationParts parts;
    parts.store = holders_.store;
    parts.client = holders_.client;
    QPointer<EntityCreationReview> review = review_;
    // This lambda is not itself a coroutine: it returns the task of the review, so its capture
    // need not outlive the call. If the review has gone, the inner coroutine, which captures
    // nothing, answers with an empty value.
    parts.review = [review](OrderedJson quote, bool resumed) -> QCoro::Task<std::optional<QString>> {
        if (!review)
            return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        const QString name = quote.value(u"name").scalarText();
        QVariantMap texts = EntityCreationReview::texts(
            name.isEmpty() ? QStringLiteral("Commerce") : name, quote.value(u"source_label").scalarText(),
            ZorvaneAccountNumber::format(quote.value(u"source_number").scalarText()), EntityCreation::feeLine(quote),
            resumed,
            QStringLiteral("Le commerce restera soumis aux validations nécessaires. Le compte et le prix sont fixés par "
                           "ce devis."));
        return review->ask(std::move(texts));
    };
    parts.showOn(self);
    // Tells whether the session is still the one that started the creation; a lock or a change of
    // user turns it false. The version is compared as well as the id: the same account with a
    // version gone from 4 to 6 no longer matches. The raw `accounts` pointer is read only while
    // its guarded object lives.
    parts.current = [auth, accounts, accountsObject, userId, userType, accountId, version] {
        if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userId() != userId
            || auth->userTypeText() != userType)
            return false;
        return !accountsObject || (accounts->sourceAccountId() == accountId && accounts->contextVersion() == version);
    };
    parts.userId = userId;
    parts.accountId = accountId;

    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<std::optional<OrderedJson>> running = EntityCreation::run(std::move(parts), form(), true);
        answer = co_await std::move(running);
    } catch (...) {
        // An exception ends like an empty answer: the form is unlocked below with its texts kept.
        answer.reset();
    }
    // The page may have been destroyed during the wait; touching a member before this test would
    // use freed memory.
    if (!self)
        co_return;
    if (answer) {
        if (auth) {
            // The creation has already answered, so a failed profile refresh is swallowed and the
            // success notice still goes out. `busy_` stays set meanwhile.
            try {
                QCoro::Task<void> refreshing = auth->refreshProfile();
                co_await std::move(refreshing);
            } catch (...) {
            }
        }
        // The refresh was another suspension, so the page is tested again.
        if (!self)
            co_return;
        const QString message = answer->value(u"message").scalarText().trimmed();
        // Unlocked before the signals, so their handlers see a page at rest. The close request
        // goes last, and no member is touched after it.
        busy_ = false;
        Q_EMIT changed();
        Q_EMIT notice(message.isEmpty() ? confirmedText : message, false);
        Q_EMIT closeRequested();
        co_return;
    }
    busy_ = false;
    Q_EMIT changed();
}
