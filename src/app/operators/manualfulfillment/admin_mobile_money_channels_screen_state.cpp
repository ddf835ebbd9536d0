/*
 * Lets a root user list, add and change the Mobile Money channels shown to clients. viewerKey() is
 * empty for anyone else, and loads and saves start only with a key. Each wait remembers the key
 * and epoch_, and current() must confirm both before a result is used; viewerChanged() moves the
 * epoch on and drops what the former viewer had. edit() fills the editor fields, the setters
 * change them, and saveEditor() checks them, asks for the PIN, runs a financial intent and
 * reloads. pendingAdd_ carries the id and values of an add from one try to the next.
 */
#include "admin_mobile_money_channels_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_pending_exception.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"

#include <QRegularExpression>
#include <QUuid>
#include <QVariantMap>

namespace {

QVariantMap choice(const QString &value, const QString &text)
{
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
}


} // namespace

AdminMobileMoneyChannelsScreenState::AdminMobileMoneyChannelsScreenState(QObject *parent)
    : AdminMobileMoneyChannelsScreenState(nullptr, nullptr, nullptr, {}, {}, parent)
{
    // The other constructor ran with null arguments, so it made no service and no connection to
    // the auth provider; both are made here. Without an application the service stays empty and
    // loadChannels() returns at once.
    if (WalletApp *app = WalletApp::current()) {
        auth_ = app->authProvider();
        intents_ = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        service_ = std::make_unique<ManualFulfillmentService>(app->client());
        if (auth_)
            connect(auth_, &AuthProvider::changed, this, &AdminMobileMoneyChannelsScreenState::viewerChanged);
    }
    // Read again, because the first reading was made before auth_ was set and gave an empty key.
    viewer_ = viewerKey();
    askPin_ = manualPinDialogOver(this, QStringLiteral("Ces coordonnées seront présentées aux clients pour leurs transferts manuels."));
}

AdminMobileMoneyChannelsScreenState::AdminMobileMoneyChannelsScreenState(HttpClient *client, AuthProvider *auth,
                                                                         FinancialIntentProvider *intents, PinAsk askPin,
                                                                         IdMaker newId, QObject *parent)
    : QObject(parent)
    , auth_(auth)
    , intents_(intents)
    , askPin_(std::move(askPin))
    , newId_(std::move(newId))
{
    if (client)
        service_ = std::make_unique<ManualFulfillmentService>(*client);
    // Ids come from the caller when it supplies a maker, otherwise from random UUIDs written
    // without braces.
    if (!newId_)
        newId_ = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AdminMobileMoneyChannelsScreenState::viewerChanged);
    viewer_ = viewerKey();
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(4000);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
}

AdminMobileMoneyChannelsScreenState::~AdminMobileMoneyChannelsScreenState()
{
    // Makes current() false for waits already begun. A QPointer to this object is cleared only
    // later, in the QObject destructor.
    ++epoch_;
}

bool AdminMobileMoneyChannelsScreenState::phoneIsValid(const QString &text)
{
    // Accepts nine digits after "0", "243" or "+243", with blanks around them ignored. Nine digits
    // alone, or blanks between the digits, are refused, and the anchoring refuses any extra digit.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("(?:\\+?243|0)[0-9]{9}")));
    return pattern.match(text.trimmed()).hasMatch();
}

QString AdminMobileMoneyChannelsScreenState::viewerKey() const
{
    // All conditions fold into one text, so signing out, locking or losing the root role each
    // change the key just as another user id does.
    if (!auth_ || !auth_->isAuthenticated() || auth_->isLocked() || !auth_->isRoot())
        return QString();
    return auth_->userIdText();
}

bool AdminMobileMoneyChannelsScreenState::allowed() const
{
    return !viewerKey().isEmpty();
}

bool AdminMobileMoneyChannelsScreenState::current(quint64 epoch, const QString &viewer) const
{
    // The test for an empty viewer matters: without it, two moments with nobody allowed would
    // compare as equal.
    return epoch == epoch_ && !viewer.isEmpty() && viewer == viewerKey();
}

void AdminMobileMoneyChannelsScreenState::viewerChanged()
{
    const QString viewer = viewerKey();
    // The auth provider also signals changes that leave the key alone; these must not close the
    // editor or drop the channels.
    if (viewer == viewer_)
        return;
    viewer_ = viewer;
    ++epoch_;
    channels_.clear();
    pendingAdd_.reset();
    // The waits cut off by the new epoch mostly return without touching their flags, so the flags
    // are cleared here or the screen would stay busy.
    loading_ = false;
    saving_ = false;
    editorOpen_ = false;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::showNotice(const QString &text)
{
    notice_ = text;
    noticeTimer_.start();
    Q_EMIT changed();
}

QVariantList AdminMobileMoneyChannelsScreenState::channelCards() const
{
    QVariantList list;
    int i = 0;
    for (const OrderedJson &row : channels_) {
        QString label = manualText(row, u"label");
        if (label.isEmpty()) {
            const QString provider = manualText(row, u"provider");
            // Used only when the row brings no label. A provider word other than these two is
            // shown as it is.
            label = provider == u"orange_money"     ? QStringLiteral("Orange Money")
                  : provider == u"vodacom_m_pesa" ? QStringLiteral("Vodacom M-Pesa")
                                                   : provider;
        }
        const OrderedJson *active = row.find(u"is_active");
        // Only a JSON true counts as active; a missing value or the text "true" shows the channel
        // as disabled.
        const bool on = active && active->isBool() && active->toBool();
        QString currency = manualText(row, u"currency");
        list.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("mm-channel-") + QString::number(i++)},
                                {QStringLiteral("title"), label + QStringLiteral(" · ") + (currency == u"CDF" ? QStringLiteral("FC") : currency)},
                                {QStringLiteral("holder"), manualText(row, u"beneficiary_name")},
                                {QStringLiteral("phone"), manualText(row, u"collection_phone")},
                                {QStringLiteral("active"), on},
                                {QStringLiteral("stateText"), on ? QStringLiteral("Actif · traitement manuel") : QStringLiteral("Désactivé")}});
    }
    return list;
}

QVariantList AdminMobileMoneyChannelsScreenState::providers() const
{
    return {choice(QStringLiteral("orange_money"), QStringLiteral("Orange Money")),
            choice(QStringLiteral("vodacom_m_pesa"), QStringLiteral("Vodacom M-Pesa"))};
}

QVariantList AdminMobileMoneyChannelsScreenState::currencies() const
{
    return {choice(QStringLiteral("USD"), QStringLiteral("USD")), choice(QStringLiteral("CDF"), QStringLiteral("FC"))};
}

void AdminMobileMoneyChannelsScreenState::setProvider(const QString &word)
{
    // Provider and currency can be chosen only while editorIsNew() holds, and only from the words
    // offered by providers() and currencies(). Phone, holder and state have no such limit.
    if (!editorIsNew() || (word != u"orange_money" && word != u"vodacom_m_pesa") || word == provider_)
        return;
    provider_ = word;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::setCurrency(const QString &word)
{
    if (!editorIsNew() || (word != u"USD" && word != u"CDF") || word == currency_)
        return;
    currency_ = word;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::setPhone(const QString &text)
{
    if (text == phone_)
        return;
    phone_ = text;
    // The message belongs to the former text. The new one is not judged until saveEditor() runs.
    phoneError_.clear();
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::setHolder(const QString &text)
{
    if (text == holder_)
        return;
    // Keeps the first 160 characters; anything beyond is dropped without a message.
    holder_ = text.left(160);
    holderError_.clear();
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::load()
{
    loadChannels();
}

QCoro::Task<void> AdminMobileMoneyChannelsScreenState::loadChannels()
{
    const QString viewer = viewerKey();
    if (viewer.isEmpty() || !service_)
        co_return;
    QPointer<AdminMobileMoneyChannelsScreenState> self(this);
    const quint64 epoch = epoch_;
    // Tells apart two loads of the same viewer. If load 1 answers after load 2 has begun, its
    // number no longer matches and its answer is dropped, whichever order the answers arrive in.
    const quint64 generation = ++loadGeneration_;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    try {
        const OrderedJson answer = co_await service_->channels(viewer);
        // self comes first, since the other tests read members. An overtaken load leaves loading_
        // alone, as the flag now belongs to the newer one.
        if (!self || !current(epoch, viewer) || generation != loadGeneration_)
            co_return;
        QList<OrderedJson> rows;
        if (const OrderedJson *list = answer.find(u"channels"); list && list->isArray()) {
            for (const OrderedJson &entry : list->elements()) {
                // Entries that are not objects are skipped; an answer without a channels array
                // gives an empty list.
                if (entry.isObject())
                    rows.append(entry);
            }
        }
        channels_ = rows;
        // A load that shows the channel an unconfirmed add was for ends it.
        if (pendingAdd_) {
            for (const OrderedJson &row : channels_) {
                if (manualText(row, u"channel_id") == pendingAdd_->id)
                    pendingAdd_.reset();
            }
        }
    } catch (const WalletException &failure) {
        if (!self || !current(epoch, viewer) || generation != loadGeneration_)
            co_return;
        // The channels of the last good load remain in place beside the message.
        error_ = failure.message();
    } catch (const std::exception &) {
        if (!self || !current(epoch, viewer) || generation != loadGeneration_)
            co_return;
        error_ = QStringLiteral("Les canaux ne peuvent pas être chargés.");
    }
    loading_ = false;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::edit(int index)
{
    // A negative index means a new channel. Loading and saving block the editor because editing_
    // is a position in channels_, which a load replaces.
    if (saving_ || loading_ || !allowed() || index >= channels_.size())
        return;
    phoneError_.clear();
    holderError_.clear();
    if (index < 0) {
        editing_ = -1;
        provider_ = QStringLiteral("orange_money");
        currency_ = QStringLiteral("USD");
        phone_.clear();
        holder_.clear();
        active_ = true;
        // An add left unconfirmed comes back with its values.
        if (pendingAdd_) {
            provider_ = manualText(pendingAdd_->values, u"provider");
            currency_ = manualText(pendingAdd_->values, u"currency");
            phone_ = manualText(pendingAdd_->values, u"collection_phone");
            holder_ = manualText(pendingAdd_->values, u"beneficiary_name");
            // Falls back to active, the same start value as for a fresh add.
            active_ = pendingAdd_->values.value(u"is_active").toBool(true);
        }
    } else {
        const OrderedJson &row = channels_.at(index);
        // A row without a readable revision cannot be edited, because the save has to send the
        // revision it expects to replace.
        if (!manualRevision(row, 0))
            return;
        editing_ = index;
        provider_ = manualText(row, u"provider").isEmpty() ? QStringLiteral("orange_money") : manualText(row, u"provider");
        currency_ = manualText(row, u"currency").isEmpty() ? QStringLiteral("USD") : manualText(row, u"currency");
        phone_ = manualText(row, u"collection_phone");
        holder_ = manualText(row, u"beneficiary_name");
        const OrderedJson *active = row.find(u"is_active");
        active_ = active && active->isBool() && active->toBool();
    }
    editorOpen_ = true;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::cancelEditor()
{
    // Only closes the editor. The fields need no reset, as edit() fills them all again, and an
    // unconfirmed add is kept.
    editorOpen_ = false;
    Q_EMIT changed();
}

void AdminMobileMoneyChannelsScreenState::confirmEditor()
{
    saveEditor();
}

QCoro::Task<void> AdminMobileMoneyChannelsScreenState::saveEditor()
{
    if (!editorOpen_ || saving_)
        co_return;
    // Both fields are checked before returning, so the two messages can appear together. The
    // holder needs at least two characters once trimmed.
    phoneError_ = phoneIsValid(phone_) ? QString() : QStringLiteral("Saisissez un numéro congolais valide.");
    holderError_ = holder_.trimmed().size() >= 2 ? QString() : QStringLiteral("Nom exact du titulaire requis.");
    if (!phoneError_.isEmpty() || !holderError_.isEmpty()) {
        Q_EMIT changed();
        co_return;
    }
    const QString viewer = viewerKey();
    if (viewer.isEmpty() || !intents_ || !auth_)
        co_return;
    // The trimmed values are what is sent and what is compared with pendingAdd_, so blanks around
    // a phone or a name do not make a different add.
    OrderedJson values = OrderedJson::object();
    values.set(QStringLiteral("provider"), OrderedJson(provider_));
    values.set(QStringLiteral("currency"), OrderedJson(currency_));
    values.set(QStringLiteral("collection_phone"), OrderedJson(phone_.trimmed()));
    values.set(QStringLiteral("beneficiary_name"), OrderedJson(holder_.trimmed()));
    values.set(QStringLiteral("is_active"), OrderedJson(active_));
    QString id;
    qint64 revision = 0;
    if (editing_ < 0) {
        // The same add again reuses the id of the one left unconfirmed.
        if (!pendingAdd_ || pendingAdd_->values != values)
            pendingAdd_ = Pending{pendingAdd_ ? pendingAdd_->id : newId_(), values};
        // An unconfirmed add keeps its id even when its values were edited; a new id is made only
        // when none is pending. It is recorded before the PIN is asked, so giving up there keeps
        // the entry for the next edit().
        id = pendingAdd_->id;
    } else {
        const OrderedJson row = channels_.at(editing_);
        id = manualText(row, u"channel_id");
        revision = manualRevision(row, 0).value_or(0);
    }
    // Noted before the waits, since editing_ describes the editor and not this save.
    const bool adding = editing_ < 0;
    editorOpen_ = false;
    QPointer<AdminMobileMoneyChannelsScreenState> self(this);
    const quint64 epoch = epoch_;
    saving_ = true;
    error_.clear();
    Q_EMIT changed();
    // One test shared by the PIN dialog, the intent and the steps below. It holds the QPointer
    // rather than this, so it can be called after the object is gone.
    const std::function<bool()> stillHere = [self, epoch, viewer]() { return self && self->current(epoch, viewer); };
    try {
        std::optional<QString> pin;
        if (auth_->transactionPinStatus() == TransactionPinStatus::present) {
            QCoro::Task<std::optional<QString>> asking = askPin_(QStringLiteral("Confirmer les coordonnées"), stillHere);
            pin = co_await std::move(asking);
        }
        if (!self)
            co_return;
        // No PIN ends the save before anything is sent, whether the account has none present or
        // the dialog returned nothing.
        if (!pin || !stillHere()) {
            saving_ = false;
            Q_EMIT changed();
            co_return;
        }
        // The request fields go into a copy, so the values kept in pendingAdd_ stay free of them
        // and can be compared with the next try. A new channel sends expected revision 0; a row
        // read at revision 3 sends 3.
        OrderedJson body = values;
        body.set(QStringLiteral("request_id"), OrderedJson(id));
        body.set(QStringLiteral("action"), OrderedJson(QStringLiteral("configure_channel")));
        body.set(QStringLiteral("expected_revision"), OrderedJson::integer(revision));
        OrderedJson presentation = OrderedJson::object();
        presentation.set(QStringLiteral("request_id"), OrderedJson(id));
        presentation.set(QStringLiteral("description"), OrderedJson(QStringLiteral("Configuration du canal Mobile Money")));
        FinancialIntentProvider::SessionCheck check = [stillHere]() -> std::optional<bool> { return stillHere(); };
        QCoro::Task<OrderedJson> running =
            intents_->execute(body, FinancialIntentKind::mmManualAdminAction, *pin, std::nullopt, presentation, check);
        const OrderedJson answer = co_await std::move(running);
        if (!self || !stillHere())
            co_return;
        saving_ = false;
        // The add is confirmed, so its id must not serve for the next new channel.
        if (adding)
            pendingAdd_.reset();
        showNotice(QStringLiteral("Canal Mobile Money enregistré."));
        // Signalled only when the answer carries the intent's key as a string; listeners then know
        // this outcome was already shown here.
        if (const OrderedJson *key = answer.isObject() ? answer.find(u"_client_intent_key") : nullptr; key && key->isString())
            Q_EMIT outcomeShownHere(key->toString());
        load();
    } catch (const FinancialIntentPendingException &failure) {
        // Unconfirmed: the add keeps its id and values for the next try.
        if (!self || !stillHere())
            co_return;
        // Caught ahead of the WalletException handler, which would give up the pending add.
        saving_ = false;
        error_ = failure.message() + QStringLiteral(" Actualisez les canaux avant une nouvelle modification.");
        Q_EMIT changed();
    } catch (const WalletException &failure) {
        if (!self || !stillHere())
            co_return;
        saving_ = false;
        // This failure ends the add: its id and values are dropped and the next one starts with a
        // fresh id.
        if (adding)
            pendingAdd_.reset();
        error_ = failure.message() + QStringLiteral(" Actualisez les canaux avant une nouvelle modification.");
        Q_EMIT changed();
    } catch (const std::exception &) {
        if (!self || !stillHere())
            co_return;
        // The outcome is unknown here, so pendingAdd_ is kept and another try goes out under the
        // same id.
        saving_ = false;
        error_ = QStringLiteral("Résultat à vérifier dans Reprise des paiements avant de modifier à nouveau ce canal.");
        Q_EMIT changed();
    }
}
