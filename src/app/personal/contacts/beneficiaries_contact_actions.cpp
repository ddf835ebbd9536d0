// The actions of a contact on the contacts page: the action sheet, the
// re-read of the contact before a money page, and the choice of what to
// share with the contact.

#include "personal/contacts/beneficiaries_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "personal/contacts/chat_contact_intent.h"
#include "personal/contacts/contact_slots.h"
#include "foundation/shell/launch_links.h"
#include "widgets/widget_navigator.h"

using ContactRows::ContactFacts;
using ContactRows::textOf;

namespace {

const QString tontinesFailedText = QStringLiteral("Impossible de charger vos tontines.");
const QString sharesFailedText = QStringLiteral("Impossible de charger les invitations.");

// The entries of the action sheet, in their order, with their conditions.
struct ActionEntry {
    const char *action;
    const char *label;
    const char *icon;
};
// The action word ties an entry to actionShown() and runAction(), so a new entry needs its case in
// both. Labels carry accents and are read as UTF-8, the other two as Latin-1.
const ActionEntry actionTable[] = {
    {"transfer", "Envoyer de l’argent", "send"},
    {"message", "Envoyer un message", "chat_bubble"},
    {"tontine", "Proposer une tontine", "group_add"},
    {"escrow", "Créer un séquestre", "lock"},
    {"airtime", "Acheter du crédit ou un forfait", "smartphone"},
    {"gift", "Offrir un bon cadeau", "card_giftcard"},
    {"expense", "Partager une dépense", "receipt_long"},
    {"debt", "Proposer un accord de dette", "handshake"},
    {"family", "Inviter dans Famille Zorvane", "family_restroom"},
    {"fundraiser", "Créer une cagnotte pour ce contact", "volunteer_activism"},
    {"group", "Proposer un achat groupé", "shopping_bag"},
    {"campaign", "Partager une cagnotte", "campaign"},
    {"event", "Partager un événement", "confirmation_num"},
};

bool actionShown(QStringView action, const ContactFacts &facts)
{
    if (action == u"transfer")
        return facts.isUser || (facts.contactUserId.isEmpty() && facts.congolesePhone);
    if (action == u"airtime")
        return facts.hasPhone;
    if (action == u"gift" || action == u"expense" || action == u"debt" || action == u"family"
        || action == u"fundraiser")
        return facts.hasAccount;
    // What is left (message, tontine, escrow, group, campaign, event) reaches the contact by user
    // id, so the contact must be a user.
    return facts.isUser;
}

// The route of the money actions that take the contact's account number.
QString accountRoute(QStringView action)
{
    if (action == u"gift")
        return QStringLiteral("/gift-cards");
    if (action == u"expense")
        return QStringLiteral("/sharemix");
    if (action == u"family")
        return QStringLiteral("/family");
    if (action == u"fundraiser")
        return QStringLiteral("/cagnottes");
    // An empty route makes runAction() stop without opening a page.
    return QString();
}

// The first array of a list reply under one of `keys` (or the reply itself).
std::optional<QList<OrderedJson>> listOf(const OrderedJson &reply, std::initializer_list<QStringView> keys)
{
    if (reply.isArray()) {
        QList<OrderedJson> rows;
        for (const OrderedJson &item : reply.elements()) {
            if (item.isObject())
                rows.append(item);
        }
        return rows;
    }
    for (QStringView key : keys) {
        // The first key present wins, and the later ones are not tried even if its list is empty.
        if (reply.contains(key))
            return ContactRows::rowsOf(reply, key);
    }
    // None means that no list was found, which the caller reports as a failure; an empty list
    // means there is nothing to share.
    return std::nullopt;
}

// A list of the signed-in actor's own items: GET sent only for that actor.
QCoro::Task<OrderedJson> getForActor(HttpClient &client, QString path, OrderedJson query, QString actor)
{
    RequestOptions options = WalletServiceBase::actorOptions(actor);
    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    try {
        response = co_await client.get(std::move(path), std::move(query), std::move(options));
    } catch (const TransportFailure &transport) {
        failure = WalletServiceBase::handleError(transport);
    }
    // Past this point the response is set: the request either returned one, left a failure to
    // throw here, or let another exception through.
    if (failure)
        throw *failure;
    co_return response->data;
}

} // namespace

// Contact actions ------------------------------------------------------------

void BeneficiariesScreenState::openContactActions(int index)
{
    if (checking_)
        return;
    const std::optional<ContactSessionKey> key = contactSessionKey(auth_);
    const std::optional<OrderedJson> row = shownRow(index);
    // The rows on screen belong to the session in key_. If the session has changed since they were
    // read, the sheet would pair one user's contact with another user's session, so it does not
    // open.
    if (!key || key != key_ || !row)
        return;
    // The sheet keeps its own copy of the row, the facts and the session key, so a list reloaded
    // behind it does not change which contact the chosen action applies to.
    ActionSheet sheet{*row, ContactRows::factsOf(*row, key->actor), *key, {}};
    for (const ActionEntry &entry : actionTable) {
        const QString action = QString::fromLatin1(entry.action);
        if (actionShown(action, sheet.facts))
            sheet.actions.append(action);
    }
    actionSheet_ = sheet;
    Q_EMIT changed();
}

QString BeneficiariesScreenState::actionSheetTitle() const
{
    if (!actionSheet_)
        return QString();
    return actionSheet_->facts.name.isEmpty() ? QStringLiteral("Contact Zorvane") : actionSheet_->facts.name;
}

QVariantList BeneficiariesScreenState::actionEntries() const
{
    QVariantList entries;
    if (!actionSheet_)
        return entries;
    // Walks the table rather than the sheet's own list, because the label and icon are held only
    // here; the order stays the table's.
    for (const ActionEntry &entry : actionTable) {
        const QString action = QString::fromLatin1(entry.action);
        if (!actionSheet_->actions.contains(action))
            continue;
        entries.append(QVariantMap{{QStringLiteral("action"), action},
                                   {QStringLiteral("label"), QString::fromUtf8(entry.label)},
                                   {QStringLiteral("icon"), QString::fromLatin1(entry.icon)}});
    }
    return entries;
}

void BeneficiariesScreenState::dismissActions()
{
    if (!actionSheet_)
        return;
    actionSheet_.reset();
    Q_EMIT changed();
}

void BeneficiariesScreenState::chooseAction(const QString &action)
{
    if (!actionSheet_)
        return;
    // Copied before the reset, which destroys the original, and closed before the action runs, so
    // a second tap finds no sheet.
    const ActionSheet sheet = *actionSheet_;
    actionSheet_.reset();
    Q_EMIT changed();
    // The action arrives from the view as text, so it must be one this sheet offered. The session
    // is tested again because the sheet may have stayed open across a change.
    if (!sheet.actions.contains(action) || !sessionIsCurrent(sheet.key))
        return;
    runAction(action, sheet.row, sheet.facts, sheet.key);
}

// Message, escrow and airtime open their page at once from the facts of the sheet. Tontine, group,
// campaign and event first open a list to choose from. The others concern money and, except for a
// transfer to a contact who is not a user, read the contact again before opening a page with an
// intent bound to the session key.
QCoro::Task<> BeneficiariesScreenState::runAction(QString action, OrderedJson row, ContactFacts facts,
                                                  ContactSessionKey key)
{
    QPointer<BeneficiariesScreenState> self(this);
    const auto open = [this](const QString &route, const QVariant &extra) {
        Q_EMIT navigationRequested(route, extra);
        if (WidgetNavigator *navigator = WidgetNavigator::current())
            navigator->pushWith(route, extra);
    };
    // Captures `facts` by reference, which holds across the wait below because the parameter was
    // taken by value and lives in the coroutine's frame.
    const auto nameOf = [&facts](const OrderedJson &fresh) {
        const QString name = textOf(fresh.value(u"display_name"));
        return name.isEmpty() ? facts.name : name;
    };

    if (action == u"message") {
        openChat(facts, key, {}, {}, {}, {}, {});
        co_return;
    }
    if (action == u"escrow") {
        const ContactEscrowIntent intent(key.actor, key.generation, facts.contactUserId, facts.name);
        open(QStringLiteral("/escrow"), QVariant::fromValue(intent));
        co_return;
    }
    if (action == u"airtime") {
        const ContactPaymentIntent intent(key.actor, key.generation, facts.phone);
        open(QStringLiteral("/airtime"), QVariant::fromValue(intent));
        co_return;
    }
    if (action == u"tontine" || action == u"group" || action == u"campaign" || action == u"event") {
        Choice choice;
        choice.action = action;
        choice.facts = facts;
        choice.key = key;
        // Each opening takes a new number. runLoadChoice() gives it back with its result, so a
        // reply meant for an earlier choice does not fill this one.
        choice.generation = ++choiceGeneration_;
        choice_ = choice;
        Q_EMIT changed();
        runLoadChoice(choice.generation, action, key.actor);
        co_return;
    }

    // The money actions: the row as the service has it now.
    OrderedJson fresh = row;
    // A transfer to a contact who is not a user goes to the phone number. There is no user id to
    // match a fresh row against, so the row of the sheet is used as it stands.
    if (action != u"transfer" || facts.isUser) {
        QCoro::Task<std::optional<OrderedJson>> reread = refreshFinancialContact(row, facts.contactUserId, key);
        const std::optional<OrderedJson> found = co_await std::move(reread);
        // `self` comes first, since sessionIsCurrent() needs the live object. When no row was
        // found, refreshFinancialContact() has already shown its notice where one is due.
        if (!self || !found || !sessionIsCurrent(key))
            co_return;
        fresh = *found;
    }
    const QString account = textOf(fresh.value(u"contact_account_number"));
    // Left unset when the text does not have the form of an account number. A transfer still goes
    // ahead without it, while the other money actions stop with a notice.
    std::optional<QString> accountNumber;
    if (ContactRows::isAccountNumber(account))
        accountNumber = account;

    if (action == u"transfer") {
        std::optional<QString> userId;
        if (facts.isUser)
            userId = facts.contactUserId;
        // A user is paid by user id and anyone else by phone number; `userId` stays unset in the
        // second case.
        const QString reference = facts.isUser ? facts.contactUserId : facts.phone;
        const ContactPaymentIntent intent(key.actor, key.generation, reference, userId, nameOf(fresh), accountNumber);
        open(QStringLiteral("/transfer"), QVariant::fromValue(intent));
        co_return;
    }
    if (action == u"debt") {
        // A debt agreement refers to the contact by contact_id, with the user id and the account
        // number passed beside it, so both the contact id and the account are required.
        const QString contactId = textOf(fresh.value(u"contact_id"));
        if (contactId.isEmpty() || !accountNumber) {
            showSnack(noMoneyAccountText, QStringLiteral("warning"));
            co_return;
        }
        const ContactPaymentIntent intent(key.actor, key.generation, contactId, facts.contactUserId, nameOf(fresh),
                                          accountNumber);
        open(QStringLiteral("/debts"), QVariant::fromValue(intent));
        co_return;
    }
    const QString route = accountRoute(action);
    if (route.isEmpty())
        co_return;
    if (!accountNumber) {
        showSnack(noMoneyAccountText, QStringLiteral("warning"));
        co_return;
    }
    // The account number itself is the reference here and no separate one is passed.
    // CagnottesScreenState::contactReference() relies on this when it falls back to the reference.
    const ContactPaymentIntent intent(key.actor, key.generation, *accountNumber);
    open(route, QVariant::fromValue(intent));
}

// Returns the contact's row as the service has it now, or none if another check is running, the
// page or session has gone, or the contact cannot be singled out. Only the last case, which
// includes a failed read, shows a notice.
QCoro::Task<std::optional<OrderedJson>> BeneficiariesScreenState::refreshFinancialContact(OrderedJson row,
                                                                                          QString contactUserId,
                                                                                          ContactSessionKey key)
{
    const std::shared_ptr<WalletService> service = service_;
    if (checking_)
        co_return std::nullopt;
    // Until the answer is in, this also keeps openContactActions() from opening another sheet.
    checking_ = true;
    QPointer<BeneficiariesScreenState> self(this);
    const QString search = searchText_.trimmed();
    const QString contactId = textOf(row.value(u"contact_id"));
    QCoro::Task<ReadRows> reading = readRows(service->listContacts(search), QStringLiteral("contacts"), QString());
    const ReadRows read = co_await std::move(reading);
    const std::optional<QList<OrderedJson>> &rows = read.rows;
    if (!self)
        co_return std::nullopt;
    // Cleared before the session test, so that a session changed during the read does not leave
    // the page locked.
    checking_ = false;
    if (!sessionIsCurrent(key))
        co_return std::nullopt;
    QList<OrderedJson> matches;
    for (const OrderedJson &candidate : rows.value_or(QList<OrderedJson>())) {
        if (textOf(candidate.value(u"contact_user_id")).trimmed() != contactUserId)
            continue;
        // The contact id narrows the match only when the original row had one; otherwise the user
        // id decides alone.
        if (!contactId.isEmpty() && textOf(candidate.value(u"contact_id")) != contactId)
            continue;
        matches.append(candidate);
    }
    // Exactly one row must match. None means the contact was removed or now points to another
    // user; two, for example the same user listed twice when the row had no contact id, would
    // leave the choice of account to chance. Both stop the action.
    if (!rows || matches.size() != 1) {
        showSnack(recheckFailedText, QStringLiteral("warning"));
        co_return std::nullopt;
    }
    co_return matches.first();
}

// The callers fill at most one of three things: a draft text, a group purchase or a tontine. A
// plain message leaves them all empty.
void BeneficiariesScreenState::openChat(const ContactFacts &facts, const ContactSessionKey &key,
                                        const QString &draftText, const QString &groupPurchaseId,
                                        const QString &groupPurchaseName, const QString &tontineId,
                                        const QString &tontineName)
{
    ChatContactIntent intent;
    intent.actor = key.actor;
    intent.generation = key.generation;
    intent.contactUserId = facts.contactUserId;
    intent.draftText = draftText;
    intent.groupPurchaseId = groupPurchaseId;
    intent.groupPurchaseName = groupPurchaseName;
    intent.tontineId = tontineId;
    intent.tontineName = tontineName;
    const QVariant extra = QVariant::fromValue(intent);
    Q_EMIT navigationRequested(QStringLiteral("/chat"), extra);
    if (WidgetNavigator *navigator = WidgetNavigator::current())
        navigator->pushWith(QStringLiteral("/chat"), extra);
}

// Choosing a tontine or something to share -----------------------------------

QString BeneficiariesScreenState::choiceTitle() const
{
    if (!choice_)
        return QString();
    if (choice_->action == u"tontine")
        return QStringLiteral("Choisir une tontine");
    if (choice_->action == u"group")
        return QStringLiteral("Choisir un achat groupé");
    if (choice_->action == u"campaign")
        return QStringLiteral("Choisir une cagnotte");
    return QStringLiteral("Choisir un événement");
}

QString BeneficiariesScreenState::choiceMessage() const
{
    if (!choice_)
        return QString();
    // A changed session takes precedence over the loading state and any stored message.
    // choiceOptions() makes the same test and returns nothing, so the old session's items
    // disappear with it.
    if (contactSessionKey(auth_) != choice_->key) {
        return choice_->action == u"tontine" ? QStringLiteral("Rouvrez les contacts depuis votre session active.")
                                             : QStringLiteral("Session modifiée.");
    }
    return choice_->loading ? QString() : choice_->message;
}

QVariantList BeneficiariesScreenState::choiceOptions() const
{
    QVariantList options;
    if (!choice_ || contactSessionKey(auth_) != choice_->key || choice_->loading)
        return options;
    for (const ShareOption &option : choice_->options)
        options.append(QVariantMap{{QStringLiteral("name"), option.name}});
    return options;
}

void BeneficiariesScreenState::dismissChoice()
{
    if (!choice_)
        return;
    choice_.reset();
    // Moves past the number held by a load still under way, whose result is then dropped.
    ++choiceGeneration_;
    Q_EMIT changed();
}

void BeneficiariesScreenState::chooseOption(int index)
{
    // The index comes from the view and is checked against the list as it is now; nothing can be
    // chosen while it loads.
    if (!choice_ || choice_->loading || index < 0 || index >= choice_->options.size())
        return;
    const Choice choice = *choice_;
    choice_.reset();
    ++choiceGeneration_;
    Q_EMIT changed();
    if (!sessionIsCurrent(choice.key))
        return;
    const ShareOption option = choice.options.at(index);
    // `value` holds the id of a tontine or group purchase, and the link for a pot or event, which
    // becomes the draft text. For a tontine `label` is passed, the name as the service gave it and
    // possibly empty; a group purchase passes `name`, which has the fallback.
    if (choice.action == u"tontine")
        openChat(choice.facts, choice.key, {}, {}, {}, option.value, option.label);
    else if (choice.action == u"group")
        openChat(choice.facts, choice.key, {}, option.value, option.name, {}, {});
    else
        openChat(choice.facts, choice.key, option.value, {}, {}, {}, {});
}

QCoro::Task<> BeneficiariesScreenState::runLoadChoice(quint64 generation, QString action, QString actor)
{
    // A reference of its own keeps the service alive during the wait, even if the page is
    // destroyed meanwhile.
    const std::shared_ptr<WalletService> service = service_;
    QPointer<BeneficiariesScreenState> self(this);
    QList<ShareOption> options;
    std::optional<QString> failure;
    if (action == u"tontine") {
        try {
            const OrderedJson reply = co_await service->listTontines();
            const std::optional<QList<OrderedJson>> rows = ContactRows::rowsOf(reply, u"tontines");
            // A reply without a tontine array counts as a failure. Treated as an empty list, it
            // would tell the user that he manages no tontine.
            if (!rows || !reply.value(u"tontines").isArray())
                throw WalletException(tontinesFailedText);
            for (const OrderedJson &row : *rows) {
                const QString status = textOf(row.value(u"status"));
                const QString id = textOf(row.value(u"tontine_id"));
                // Offered only if the user manages it, its status is open or active, and its id is
                // a UUID; other rows are left out without a message.
                if (row.value(u"is_manager").toBool() && (status == u"open" || status == u"active")
                    && ContactRows::isUuid(id)) {
                    const QString name = textOf(row.value(u"name"));
                    options.append(ShareOption{name.isEmpty() ? QStringLiteral("Tontine") : name, id, name});
                }
            }
        } catch (const WalletException &error) {
            // The service's own message is shown unless it is blank.
            failure = error.message().trimmed().isEmpty() ? tontinesFailedText : error.message();
        } catch (...) {
            failure = tontinesFailedText;
        }
    } else {
        try {
            QCoro::Task<QList<ShareOption>> loading = contactShareOptions(action, actor);
            options = co_await std::move(loading);
        } catch (...) {
            // The cause is not kept: whatever contactShareOptions() throws, a link error included,
            // ends in this one text.
            failure = sharesFailedText;
        }
    }
    // The page may be gone, or the choice closed or replaced, since the request left. The session
    // is not tested here, because choiceMessage() and choiceOptions() compare it each time they
    // are read.
    if (!self || !choice_ || generation != choiceGeneration_)
        co_return;
    choice_->loading = false;
    choice_->options = options;
    // A failure comes before the empty case, since the list is empty then too and would read as
    // having nothing to share.
    if (failure)
        choice_->message = *failure;
    else if (options.isEmpty())
        choice_->message = action == u"tontine"
            ? QStringLiteral("Vous ne gérez aucune tontine ouverte aux demandes d’adhésion.")
            : QStringLiteral("Aucun élément disponible à partager.");
    Q_EMIT changed();
}

QCoro::Task<QList<BeneficiariesScreenState::ShareOption>>
BeneficiariesScreenState::contactShareOptions(QString action, QString actor)
{
    const std::shared_ptr<WalletService> service = service_;
    QList<ShareOption> options;
    if (action == u"group") {
        const OrderedJson reply = co_await service->listGroupPurchases();
        const OrderedJson campaigns = reply.value(u"campaigns");
        // Here a reply without an array gives an empty list, so the user sees the message that
        // nothing can be shared.
        if (!campaigns.isArray())
            co_return options;
        for (const OrderedJson &row : campaigns.elements()) {
            const QString status = textOf(row.value(u"status"));
            const QString id = textOf(row.value(u"campaign_id"));
            if (!row.isObject() || !row.value(u"is_organizer").toBool() || (status != u"open" && status != u"funded")
                || !ContactRows::isUuid(id))
                continue;
            const QString title = textOf(row.value(u"title"));
            options.append(ShareOption{title.isEmpty() ? QStringLiteral("Achat groupé") : title, id, title});
        }
        co_return options;
    }

    // From here on the action is a pot or an event. Both go through the same loop and differ in
    // their source, the status wanted and the link helpers.
    const bool pots = action == u"campaign";
    QList<OrderedJson> rows;
    if (pots) {
        OrderedJson query = OrderedJson::object();
        query.set(QStringLiteral("offset"), OrderedJson::integer(0));
        // A single page is asked for, so what can be offered comes from the first 100 pots.
        query.set(QStringLiteral("limit"), OrderedJson::integer(100));
        const OrderedJson reply = co_await getForActor(client_, QStringLiteral("/v1/cagnottes"), std::move(query), actor);
        const std::optional<QList<OrderedJson>> found
            = listOf(reply, {u"campaigns", u"cagnottes", u"data", u"items"});
        if (!found)
            throw WalletException(sharesFailedText);
        rows = *found;
    } else {
        const ContactSlots::EventsReader organisedEvents = ContactSlots::organisedEvents();
        // Events are read through a slot that may be empty; without a reader the choice fails
        // rather than showing an empty list.
        if (!organisedEvents)
            throw WalletException(sharesFailedText);
        QCoro::Task<QList<OrderedJson>> reading = organisedEvents(client_, actor);
        rows = co_await std::move(reading);
    }
    const QString wanted = pots ? QStringLiteral("open") : QStringLiteral("active");
    for (const OrderedJson &row : rows) {
        if (textOf(row.value(u"status")) != wanted)
            continue;
        const QString shareUrl = textOf(row.value(u"share_url"));
        // The token is taken out of the service's link and the public page is built again from it,
        // so the shared text has the helper's form and not the one received. A row without a
        // readable token is skipped.
        const std::optional<QString> token
            = pots ? CagnotteLinks::tokenFrom(shareUrl) : TicketingLinks::tokenFrom(shareUrl);
        if (!token)
            continue;
        const std::optional<QString> link
            = pots ? CagnotteLinks::publicPage(*token) : TicketingLinks::publicPage(*token);
        // Unlike an unreadable token, a token that yields no page ends the whole list, including
        // the options already gathered.
        if (!link)
            throw WalletException(pots ? CagnotteLinks::invalidLinkText : TicketingLinks::invalidLinkText);
        const QString title = textOf(row.value(u"title"));
        const QString fallback = pots ? QStringLiteral("Cagnotte") : QStringLiteral("Événement");
        // `name` is what the list shows and has a fallback; the last field keeps the title as
        // received, even when empty.
        options.append(ShareOption{title.isEmpty() ? fallback : title, *link, title});
    }
    co_return options;
}
