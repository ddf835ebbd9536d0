/*
 * Loads a merchant's settings and API keys, formats them for the page, and carries out key
 * creation, key revocation and webhook updates. load() fills settings_ and keys_, from which the
 * getters build their texts at each read. The three changes follow one path: copy the input, close
 * the dialog, test canChange(), raise busy_ with beginMutation(), call the service, run load()
 * again, then lower busy_. A secret returned by the service is kept in secret_ until it is copied,
 * closed or the session stops being usable. generation_ makes an older load give way to a newer
 * one.
 */
#include "professional/merchant/merchant_api_keys_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/formatter.h"

#include <QPointer>

#include <stdexcept>

using MerchantTexts::textOf;

namespace {

// Used twice: as the name prefilled by openCreate() and as the replacement when createKey() finds
// the name blank.
const QString defaultKeyName = QStringLiteral("Integration serveur");

// The texts are read back with fromLatin1(), so they have to stay plain ASCII; an accented letter
// in a UTF-8 source would be shown as two wrong characters.
struct Scope {
    const char *scope;
    const char *label;
    const char *icon;
};

// The row order is the order of the choices in the dialog. The scopes must match scopeOrder, which
// toggleScope() checks: one added here alone would be displayed but could not be selected.
constexpr Scope scopeRows[] = {
    {"invoice:create", "Demandes", "receipt"},
    {"payment:read", "Statuts", "visibility"},
    {"payment-link:create", "Liens", "link"},
    {"webhook:update", "Webhook", "webhook"},
};

QVariantMap scopeLook(const QString &scope)
{
    for (const Scope &row : scopeRows) {
        if (scope == QLatin1String(row.scope))
            return {{QStringLiteral("label"), QString::fromLatin1(row.label)},
                    {QStringLiteral("icon"), QString::fromLatin1(row.icon)}};
    }
    // A scope without a row is shown under its own name with a neutral icon, so a key carrying one
    // does not lose it from the display.
    return {{QStringLiteral("label"), scope}, {QStringLiteral("icon"), QStringLiteral("tune")}};
}

// A key without an environment counts as a test key, so it is not presented as live by default.
QString environmentOf(const OrderedJson &key)
{
    const QString environment = textOf(key, u"environment");
    return environment.isEmpty() ? QStringLiteral("test") : environment;
}

// A missing status counts as active. The same rule decides the counter, the row's state and
// whether askRevoke() accepts the key, so such a key can still be revoked.
bool isActive(const OrderedJson &key)
{
    const QString status = textOf(key, u"status");
    return status.isEmpty() || status == u"active";
}

// The first test must agree with isActive(), otherwise a row could be labelled "Active" while its
// flag says the opposite. A status not known here reads "Inactive".
QString statusLabel(const OrderedJson &key)
{
    const QString status = textOf(key, u"status");
    if (status.isEmpty() || status == u"active")
        return QStringLiteral("Active");
    if (status == u"revoked")
        return QStringLiteral("Révoquée");
    if (status == u"expired")
        return QStringLiteral("Expirée");
    return QStringLiteral("Inactive");
}

QString keyDate(const OrderedJson &key, QStringView field)
{
    const QString text = textOf(key, field).trimmed();
    if (text.isEmpty())
        return QStringLiteral("-");
    const QString shown = Formatter::formatServiceTime(text);
    // The formatter's em dash is turned into the hyphen used above for an empty date, so both
    // cases look the same in the list.
    return shown == u"\u2014" ? QStringLiteral("-") : shown;
}

// The scopes of a key: absent gives none, a list its texts; anything else
// is an answer the page cannot read.
QStringList scopesOf(const OrderedJson &key)
{
    const OrderedJson *scopes = key.find(u"scopes");
    if (!scopes || scopes->isNull())
        return {};
    // load() relies on this exception: it calls the function on incoming keys to reject an
    // unreadable answer before keys_ is replaced.
    if (!scopes->isArray())
        throw std::runtime_error("portées de clé illisibles");
    QStringList list;
    for (const OrderedJson &scope : scopes->elements())
        list.append(scope.scalarText());
    return list;
}

} // namespace

// The list of scopes toggleScope() accepts; a text outside it is ignored.
const QStringList MerchantApiKeysScreenState::scopeOrder = {
    QStringLiteral("invoice:create"), QStringLiteral("payment:read"), QStringLiteral("payment-link:create"),
    QStringLiteral("webhook:update")};

MerchantApiKeysScreenState::MerchantApiKeysScreenState(QObject *parent)
    : MerchantApiKeysScreenState(MerchantContext::fromApp(nullptr), parent)
{
    // The PIN dialog opens over the window this state's page is shown in.
    context_.askPin = pinDialogAsk(this);
}

// The copy function is a member with a default, so copySecret() does not depend on the clipboard
// class directly. It returns whether the copy succeeded.
MerchantApiKeysScreenState::MerchantApiKeysScreenState(MerchantContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , secretCopy_([](const QString &text) { return SecretClipboard::put(text); })
{
    // A secret never outlives the session it was made in.
    if (context_.auth)
        connect(context_.auth, &AuthProvider::changed, this, [this] {
            // The signal also comes for changes that do not end the session, hence both tests: the
            // secret stays open as long as the session remains usable.
            if (!secret_.isEmpty() && !context_.session().usable())
                closeSecret();
        });
}

MerchantApiKeysScreenState::~MerchantApiKeysScreenState()
{
    // Overwrites the characters before the string gives its buffer back, in case the page is
    // closed with the secret still open.
    secret_.fill(u'0');
}

WalletService &MerchantApiKeysScreenState::service()
{
    // Created at the first request and then kept. Without a client in the context it uses the
    // shared HttpClient.
    if (!service_)
        service_ = std::make_unique<WalletService>(context_.client ? *context_.client : HttpClient::instance(), false);
    return *service_;
}

// Before a first successful load the settings hold no name, so this text also serves as the
// placeholder.
QString MerchantApiKeysScreenState::businessName() const
{
    const QString name = textOf(settings_, u"business_name").trimmed();
    return name.isEmpty() ? QStringLiteral("Compte d encaissement") : name;
}

QString MerchantApiKeysScreenState::merchantId() const
{
    const QString id = textOf(settings_, u"merchant_id").trimmed();
    return id.isEmpty() ? QStringLiteral("-") : id;
}

// A status outside the three known ones, or none at all, gives the neutral "Marchand" and not a
// guess at the account's state.
QString MerchantApiKeysScreenState::statusText() const
{
    const QString status = textOf(settings_, u"status");
    if (status == u"active")
        return QStringLiteral("Actif");
    if (status == u"suspended")
        return QStringLiteral("Suspendu");
    if (status == u"pending")
        return QStringLiteral("En attente");
    return QStringLiteral("Marchand");
}

bool MerchantApiKeysScreenState::statusActive() const
{
    return textOf(settings_, u"status") == u"active";
}

QString MerchantApiKeysScreenState::webhookUrl() const
{
    return textOf(settings_, u"webhook_url").trimmed();
}

bool MerchantApiKeysScreenState::webhookSecretConfigured() const
{
    const OrderedJson configured = settings_.value(u"webhook_secret_configured");
    // Either sign is enough: a flag that is a real boolean true, or a non-empty preview. A flag
    // sent as the text "true" is ignored, and then the preview alone decides.
    return (configured.isBool() && configured.toBool()) || !textOf(settings_, u"webhook_secret_preview").isEmpty();
}

// Builds the rows anew at each read. scopesOf() can throw, but the keys stored by load() have
// already passed through it, so the getter does not fail on them.
QVariantList MerchantApiKeysScreenState::keys() const
{
    QVariantList list;
    for (const OrderedJson &key : keys_) {
        QString display = textOf(key, u"display_key");
        // Without a display_key the prefix is shown with three dots, for example "abc" as
        // "abc...".
        if (display.isEmpty())
            display = textOf(key, u"key_prefix") + QStringLiteral("...");
        const QString name = textOf(key, u"name");
        QVariantList scopes;
        for (const QString &scope : scopesOf(key))
            scopes.append(scopeLook(scope));
        const bool live = environmentOf(key) == u"live";
        // A missing creation or last-use date reads "-", while a missing expiry gives an empty
        // text, which lets the page tell a key without expiry from one with a date.
        QVariantMap row{{QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Cle API") : name},
                        {QStringLiteral("displayKey"), display},
                        {QStringLiteral("live"), live},
                        {QStringLiteral("environmentText"), live ? QStringLiteral("Live") : QStringLiteral("Test")},
                        {QStringLiteral("active"), isActive(key)},
                        {QStringLiteral("statusText"), statusLabel(key)},
                        {QStringLiteral("scopes"), scopes},
                        {QStringLiteral("created"), keyDate(key, u"created_at")},
                        {QStringLiteral("lastUsed"), keyDate(key, u"last_used_at")},
                        {QStringLiteral("expires"),
                         textOf(key, u"expires_at").trimmed().isEmpty() ? QString() : keyDate(key, u"expires_at")}};
        list.append(row);
    }
    return list;
}

QString MerchantApiKeysScreenState::keyCountText() const
{
    // Active keys over the total: with five keys of which two are active, "2/5 cles".
    return QStringLiteral("%1/%2 cles").arg(activeCount()).arg(keys_.size());
}

int MerchantApiKeysScreenState::activeCount() const
{
    return int(std::count_if(keys_.cbegin(), keys_.cend(), isActive));
}

// Live and test keys need not add up to the total. For the environments "live", empty and "other",
// this gives 1, testCount() gives 1 through the default of environmentOf(), and the third key is
// in neither.
int MerchantApiKeysScreenState::liveCount() const
{
    return int(std::count_if(keys_.cbegin(), keys_.cend(),
                             [](const OrderedJson &key) { return textOf(key, u"environment") == u"live"; }));
}

int MerchantApiKeysScreenState::testCount() const
{
    return int(std::count_if(keys_.cbegin(), keys_.cend(),
                             [](const OrderedJson &key) { return environmentOf(key) == u"test"; }));
}

void MerchantApiKeysScreenState::setCreateName(const QString &name)
{
    if (createName_ == name)
        return;
    createName_ = name;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::setCreateEnvironment(const QString &environment)
{
    // Whatever is not exactly "live" becomes "test", so an unexpected value from the page cannot
    // lead to a live key.
    const QString chosen = environment == u"live" ? QStringLiteral("live") : QStringLiteral("test");
    if (createEnvironment_ == chosen)
        return;
    createEnvironment_ = chosen;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::setCreateExpiry(const QString &expiry)
{
    if (createExpiry_ == expiry)
        return;
    createExpiry_ = expiry;
    Q_EMIT changed();
}

// Selection is looked up in createScopes_ at each read, so toggleScope() has nothing to update but
// that list and the signal.
QVariantList MerchantApiKeysScreenState::scopeChoices() const
{
    QVariantList list;
    for (const Scope &row : scopeRows) {
        const QString scope = QString::fromLatin1(row.scope);
        list.append(QVariantMap{{QStringLiteral("scope"), scope},
                                {QStringLiteral("label"), QString::fromLatin1(row.label)},
                                {QStringLiteral("icon"), QString::fromLatin1(row.icon)},
                                {QStringLiteral("selected"), createScopes_.contains(scope)}});
    }
    return list;
}

void MerchantApiKeysScreenState::setWebhookUrlInput(const QString &url)
{
    if (webhookUrlInput_ == url)
        return;
    webhookUrlInput_ = url;
    Q_EMIT changed();
}

QString MerchantApiKeysScreenState::revokeName() const
{
    // A negative index means that no revocation is being asked. The upper bound matters because
    // load() can replace keys_ with a shorter list.
    if (revokeIndex_ < 0 || revokeIndex_ >= keys_.size())
        return QString();
    const QString name = textOf(keys_.at(revokeIndex_), u"name");
    return name.isEmpty() ? QStringLiteral("Cle API") : name;
}

void MerchantApiKeysScreenState::reload()
{
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

// Reads the settings, then the keys, and handles its failures itself: they end in errorText_ or
// profileMissing_ and not in an exception. Callers that await it after a change therefore continue
// even when the new list could not be read.
QCoro::Task<void> MerchantApiKeysScreenState::load()
{
    QPointer<MerchantApiKeysScreenState> self(this);
    // Numbers this load. If load 5 starts while load 4 waits, load 4 finds 4 against 5 when it
    // resumes and leaves without touching loading_, which now belongs to load 5.
    const qint64 generation = ++generation_;
    loading_ = true;
    errorText_.clear();
    loaded_ = false;
    profileMissing_ = false;
    Q_EMIT changed();
    try {
        QCoro::Task<OrderedJson> readingSettings = service().merchantPortalSettings();
        const OrderedJson settings = co_await std::move(readingSettings);
        // self has to be tested first, because generation_ is a member and cannot be read once the
        // page is gone.
        if (!self || generation != generation_)
            co_return;
        QCoro::Task<OrderedJson> readingKeys = service().listMerchantApiKeys();
        const OrderedJson answer = co_await std::move(readingKeys);
        if (!self || generation != generation_)
            co_return;
        QList<OrderedJson> keys;
        const OrderedJson list = answer.value(u"data");
        // An answer whose data is not an array gives an empty list of keys and is not treated as
        // an error.
        if (list.isArray()) {
            for (const OrderedJson &element : list.elements()) {
                if (!element.isObject())
                    continue;
                // Called for its exception alone. One key with unreadable scopes fails the whole
                // load here, before the assignments below, so settings_ and keys_ keep their
                // previous values together.
                scopesOf(element);
                keys.append(element);
            }
        }
        const OrderedJson data = settings.value(u"data");
        // A missing or malformed data part becomes an empty object, from which the getters fall
        // back to their default texts.
        settings_ = data.isObject() ? data : OrderedJson::object();
        keys_ = keys;
        loaded_ = true;
    } catch (...) {
        if (!self || generation != generation_)
            co_return;
        const MerchantLoadFailure failure = merchantLoadFailure(std::current_exception(), QStringLiteral("Erreur de connexion: "));
        // The flag is optional: when the failure says nothing about the profile, the false set at
        // the start of the load stays.
        if (failure.profileMissing)
            profileMissing_ = *failure.profileMissing;
        errorText_ = failure.errorText;
    }
    loading_ = false;
    Q_EMIT changed();
}

// Raises busy_ but leaves lowering it to the calling coroutine, which does so after success and
// after a handled failure alike.
void MerchantApiKeysScreenState::beginMutation()
{
    busy_ = true;
    errorText_.clear();
    Q_EMIT changed();
}

// Sorts a failure by its type. A WalletException is told in its own words, without the prefix, and
// is caught first so that the general handler does not take it; another standard exception gets
// the prefix naming the step that failed.
void MerchantApiKeysScreenState::mutationFailed(const std::exception_ptr &failure, const QString &prefix)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &error) {
        mutationError(error);
    } catch (const std::exception &error) {
        Q_EMIT noticeRequested(prefix + QString::fromUtf8(error.what()), true);
    }
}

void MerchantApiKeysScreenState::mutationError(const WalletException &error)
{
    // A missing merchant profile concerns the whole page and not just this action, so it changes
    // the page's state and raises no notice.
    if (isMerchantProfileRequired(error)) {
        loaded_ = false;
        profileMissing_ = true;
        errorText_.clear();
        Q_EMIT changed();
        return;
    }
    Q_EMIT noticeRequested(error.message(), true);
}

void MerchantApiKeysScreenState::showSecret(const QString &title, const QString &message, const QString &secret)
{
    // Overwrites a secret still open from an earlier change before the new one takes its place.
    secret_.fill(u'0');
    secretTitle_ = title;
    secretMessage_ = message;
    secret_ = secret;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::copySecret()
{
    if (secret_.isEmpty())
        return;
    // The copy has to come before closeSecret(), which overwrites the text. The notice further
    // down depends on the result kept here.
    const bool copied = secretCopy_ && secretCopy_(secret_);
    closeSecret();
    if (copied)
        Q_EMIT noticeRequested(QStringLiteral("Secret copie"), false);
}

void MerchantApiKeysScreenState::closeSecret()
{
    if (secret_.isEmpty())
        return;
    // clear() by itself would release the characters unchanged, so they are overwritten first. An
    // empty secret_ is what marks the secret as closed.
    secret_.fill(u'0');
    secret_.clear();
    Q_EMIT changed();
}

// ---- creation

void MerchantApiKeysScreenState::openCreate()
{
    // A second call while the dialog is open must not reset what has been typed.
    if (!canChange() || createOpen_)
        return;
    createName_ = defaultKeyName;
    // The form starts from the test environment with two scopes, so a live key or a wider set of
    // scopes takes a deliberate choice.
    createEnvironment_ = QStringLiteral("test");
    createExpiry_.clear();
    createScopes_ = {QStringLiteral("invoice:create"), QStringLiteral("payment:read")};
    createOpen_ = true;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::toggleScope(const QString &scope)
{
    if (!createOpen_ || !scopeOrder.contains(scope))
        return;
    if (createScopes_.contains(scope))
        createScopes_.removeAll(scope);
    else
        createScopes_.append(scope);
    Q_EMIT changed();
}

// Also closes the dialog on behalf of createKey(). Environment and scopes are left as they are,
// because openCreate() sets them again.
void MerchantApiKeysScreenState::cancelCreate()
{
    if (!createOpen_)
        return;
    createOpen_ = false;
    createName_.clear();
    createExpiry_.clear();
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::confirmCreate()
{
    QCoro::Task<void> running = createKey();
    Q_UNUSED(running);
}

// The form is copied into locals first, since cancelCreate() empties the name and the expiry
// before the request is made.
QCoro::Task<void> MerchantApiKeysScreenState::createKey()
{
    if (!canCreate())
        co_return;
    QString name = createName_.trimmed();
    if (name.isEmpty())
        name = defaultKeyName;
    const QString environment = createEnvironment_;
    QStringList scopes = createScopes_;
    // Makes the request independent of the order of the clicks: "payment:read" chosen before
    // "invoice:create" is still sent after it.
    std::sort(scopes.begin(), scopes.end());
    const QString expiry = createExpiry_.trimmed();
    cancelCreate();
    if (!canChange())
        co_return;
    QPointer<MerchantApiKeysScreenState> self(this);
    // Remembered to be compared after the waits, so that a secret made in one session is not
    // displayed in another.
    const MerchantSession seen = context_.session();
    beginMutation();
    try {
        // A blank expiry is sent as no value and not as an empty text.
        const std::optional<QString> expires = expiry.isEmpty() ? std::nullopt : std::optional<QString>(expiry);
        QCoro::Task<OrderedJson> creating = service().createMerchantApiKey(name, environment, scopes, expires);
        const OrderedJson answer = co_await std::move(creating);
        if (!self)
            co_return;
        QString secret = answer.value(u"data").value(u"api_key").scalarText();
        // The secret is already in hand while the list is read again. As load() keeps its failures
        // to itself, the secret is still shown when that read fails.
        QCoro::Task<void> reloading = load();
        co_await std::move(reloading);
        if (!self) {
            secret.fill(u'0');
            co_return;
        }
        if (!secret.isEmpty() && context_.session() == seen)
            showSecret(QStringLiteral("Nouvelle cle API"), QStringLiteral("Elle ne sera plus visible apres fermeture."),
                       secret);
        // Overwriting detaches this copy from the one kept in secret_, so the secret on display
        // remains readable.
        secret.fill(u'0');
    } catch (...) {
        if (!self)
            co_return;
        mutationFailed(std::current_exception(), QStringLiteral("Erreur creation cle API: "));
    }
    busy_ = false;
    Q_EMIT changed();
}

// ---- webhook

void MerchantApiKeysScreenState::openWebhook()
{
    // A repeated call must not replace an address being edited with the stored one.
    if (!canChange() || webhookOpen_)
        return;
    // Starts from the current address, so changing the secret alone does not require typing the
    // address again.
    webhookUrlInput_ = webhookUrl();
    webhookOpen_ = true;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::cancelWebhook()
{
    if (!webhookOpen_)
        return;
    webhookOpen_ = false;
    webhookUrlInput_.clear();
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::confirmWebhook(const QString &secret)
{
    // Tested before the coroutine starts, so an empty address leaves the dialog open for
    // correction.
    if (!webhookOpen_ || webhookUrlInput_.trimmed().isEmpty())
        return;
    QCoro::Task<void> running = updateWebhook(secret);
    Q_UNUSED(running);
}

// Owns its copy of the typed secret and overwrites it on the early exits as well as before the
// request.
QCoro::Task<void> MerchantApiKeysScreenState::updateWebhook(QString typedSecret)
{
    const QString url = webhookUrlInput_.trimmed();
    if (!webhookOpen_ || url.isEmpty()) {
        typedSecret.fill(u'0');
        co_return;
    }
    // Closing empties webhookUrlInput_, so the address had to be copied into url beforehand.
    cancelWebhook();
    if (!canChange()) {
        typedSecret.fill(u'0');
        co_return;
    }
    QPointer<MerchantApiKeysScreenState> self(this);
    const MerchantSession seen = context_.session();
    beginMutation();
    const QString trimmed = typedSecret.trimmed();
    typedSecret.fill(u'0');
    try {
        // A blank secret is passed as no value, which keeps "none typed" apart from an empty
        // secret.
        const std::optional<QString> secret = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        QCoro::Task<OrderedJson> updating = service().updateMerchantWebhook(url, secret);
        const OrderedJson answer = co_await std::move(updating);
        if (!self)
            co_return;
        // Here the secret is at the top level of the answer, whereas a new key's secret lies under
        // data.
        QString made = answer.value(u"webhook_secret").scalarText();
        QCoro::Task<void> reloading = load();
        co_await std::move(reloading);
        if (!self) {
            made.fill(u'0');
            co_return;
        }
        // Without a returned secret, or when the session has changed meanwhile, the plain notice
        // is given; in the second case the secret is overwritten without having been shown.
        if (!made.isEmpty() && context_.session() == seen)
            showSecret(QStringLiteral("Secret webhook"),
                       QStringLiteral("Stockez-le dans Shopnest ou votre serveur de paiement."), made);
        else
            Q_EMIT noticeRequested(QStringLiteral("Webhook mis a jour"), false);
        made.fill(u'0');
    } catch (...) {
        if (!self)
            co_return;
        mutationFailed(std::current_exception(), QStringLiteral("Erreur webhook: "));
    }
    busy_ = false;
    Q_EMIT changed();
}

// ---- revocation

void MerchantApiKeysScreenState::askRevoke(int index)
{
    // The index is a position in keys_ as the page lists them. Revoked, expired or otherwise
    // inactive keys are refused here, so the question is not asked for them.
    if (!canChange() || index < 0 || index >= keys_.size() || !isActive(keys_.at(index)))
        return;
    revokeIndex_ = index;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::cancelRevoke()
{
    if (revokeIndex_ < 0)
        return;
    revokeIndex_ = -1;
    Q_EMIT changed();
}

void MerchantApiKeysScreenState::confirmRevoke()
{
    QCoro::Task<void> running = revokeKey();
    Q_UNUSED(running);
}

QCoro::Task<void> MerchantApiKeysScreenState::revokeKey()
{
    if (revokeIndex_ < 0 || revokeIndex_ >= keys_.size())
        co_return;
    // Read before cancelRevoke(), which sets the index to -1. From here on the request depends on
    // the key's identifier and not on its position.
    const QString keyId = textOf(keys_.at(revokeIndex_), u"key_id");
    cancelRevoke();
    if (!canChange() || keyId.isEmpty())
        co_return;
    QPointer<MerchantApiKeysScreenState> self(this);
    beginMutation();
    try {
        QCoro::Task<OrderedJson> revoking = service().revokeMerchantApiKey(keyId);
        co_await std::move(revoking);
        if (!self)
            co_return;
        // The list is read again before the notice, so that the key's new state is on screen when
        // the success is told.
        QCoro::Task<void> reloading = load();
        co_await std::move(reloading);
        if (!self)
            co_return;
        Q_EMIT noticeRequested(QStringLiteral("Cle API revoquee"), false);
    } catch (...) {
        if (!self)
            co_return;
        mutationFailed(std::current_exception(), QStringLiteral("Erreur revocation: "));
    }
    busy_ = false;
    Q_EMIT changed();
}
