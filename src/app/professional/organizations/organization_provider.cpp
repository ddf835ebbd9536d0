/*
 * Holds the organization state that listeners read and refreshes it from the service. A load gives
 * runLoad a read and a store callback; a change gives runChange a send callback, directly or
 * through simpleChange or documentChange. Both note the generation number before they suspend and
 * drop a result that arrives after reset or dispose has raised it. Loads and changes share
 * isLoading_ and errorMessage_, and runChange leaves isLoading_ raised on success, so its caller
 * must lower it or start a load that does. The creation calls near the end stay apart: they touch
 * neither member and hand their result or exception to the caller.
 */
#include "organization_provider.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"
#include "entity_creation.h"
#include "client/json/json_objects.h"
#include "personal/payments/public_institution_service.h"

// The wire calls of the holder: reads as the answers came, writes through
// the one door, read once as their outcome.
class OrganizationWire
{
public:
    explicit OrganizationWire(HttpClient &http)
        : http_(http)
    {
    }

    // Lent out for the put and post calls that have no method of their own in this class.
    HttpClient &http() const { return http_; }

    // The arguments are taken by value because a coroutine can outlive the expression that started
    // it; a reference to a caller's temporary would dangle after the first suspension.
    QCoro::Task<OrderedJson> get(QString path, OrderedJson query) const
    {
        const HttpResponse response = co_await WalletReader::get(http_, std::move(path), std::move(query));
        co_return response.data;
    }
    QCoro::Task<WriteOutcome> upload(QString path, MultipartForm form) const
    {
        // The form travels in the options, so the JSON body argument stays nullopt.
        RequestOptions options;
        options.multipart = std::move(form);
        return WriteDoor::post(http_, std::move(path), std::nullopt, std::move(options));
    }
    QCoro::Task<WriteOutcome> remove(QString path) const { return WriteDoor::remove(http_, std::move(path)); }
    // A write made for the actor and the business account it was prepared
    // under: refused before sending under another one.
    QCoro::Task<WriteOutcome> bound(QString path, OrderedJson body, QString actorId, QString accountId) const
    {
        WriteRequest request;
        request.path = std::move(path);
        request.body = std::move(body);
        request.options.extras.expectedActorId = std::move(actorId);
        request.options.extras.expectedBusinessAccount = std::move(accountId);
        return WriteDoor::send(http_, std::move(request));
    }

private:
    // Borrowed, not owned: the client must outlive this object and the tasks it has started.
    HttpClient &http_;
};

namespace {

const QString connectionText = QStringLiteral("Erreur de connexion");

// Used directly with set, it writes the key even for an empty string; putText is the variant that
// leaves the key out.
OrderedJson text(const QString &value)
{
    return OrderedJson(value);
}

// An empty user id gives a body without "user_id" rather than one holding "". Only emptiness
// counts: a value made of blanks is still sent as it stands.
void putText(OrderedJson &body, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        body.set(key, text(value));
}

// The exact decimal text as a JSON number with those very digits.
OrderedJson amountNumber(const QString &amount)
{
    // Call this inside a send callback. The exception then surfaces at send() in runChange, which
    // turns it into a refusal carrying the fixed failure text of the change, so the text thrown
    // here is not the one shown.
    std::optional<OrderedJson> number = OrderedJson::number(amount.trimmed());
    if (!number)
        throw WalletException(QStringLiteral("Montant invalide"), 400, QStringLiteral("invalid_amount"));
    return *number;
}

// An empty list gives an empty array, not a missing key, so the service can tell "no permissions"
// from "permissions not mentioned".
OrderedJson textList(const QStringList &values)
{
    OrderedJson list = OrderedJson::array();
    for (const QString &value : values)
        list.append(text(value));
    return list;
}

} // namespace

// The wire and the institution service are built on the same client, so both kinds of call go out
// through it.
OrganizationProvider::OrganizationProvider(HttpClient &client, QObject *parent)
    : QObject(parent)
    , wire_(std::make_unique<OrganizationWire>(client))
    , institutions_(std::make_unique<PublicInstitutionService>(client))
{
}

// Defined here, where OrganizationWire is a complete type; unique_ptr needs that to delete it.
OrganizationProvider::~OrganizationProvider() = default;

// The connection ends when context is destroyed, when the returned handle is disconnected, or at
// dispose, so whatever the listener captures must live as long as context does.
QMetaObject::Connection OrganizationProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &OrganizationProvider::changed, context, std::move(listener));
}

// An answer that is no object, or has no such key, gives an empty list. A store callback then
// replaces the old rows with nothing instead of keeping them.
QList<OrderedJson> OrganizationProvider::objectsOf(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *list = answer.isObject() ? answer.find(key) : nullptr;
    return list ? objectsOfList(*list) : QList<OrderedJson>();
}

// A missing key, a null and a value of another kind all give nullopt, so {"organization": null}
// clears currentOrganization_ when stored.
std::optional<OrderedJson> OrganizationProvider::objectOf(const OrderedJson &answer, QStringView key)
{
    if (!answer.isObject())
        return std::nullopt;
    const OrderedJson *value = answer.find(key);
    if (!value || !value->isObject())
        return std::nullopt;
    return *value;
}

// Only id is encoded; rest is appended untouched, so a second id inside it must be encoded by the
// caller. Id "7" with rest "/staff/12" gives /v1/organizations/7/staff/12. The callers build the
// path inside their read or send callback, where an exception is caught by runLoad or runChange.
QString OrganizationProvider::organizationPath(const QString &id, const QString &rest)
{
    return QStringLiteral("/v1/organizations/") + encodedPathSegment(id) + rest;
}

void OrganizationProvider::notify()
{
    Q_EMIT changed();
}

// Clears the previous error and notifies before any request starts. Direct listeners run inside
// this call and may themselves call back into the provider.
void OrganizationProvider::begin()
{
    isLoading_ = true;
    errorMessage_.reset();
    notify();
}

// An outdated generation changes nothing, so a late failure cannot put its error over a state that
// reset has just cleared.
void OrganizationProvider::fail(qint64 generation, const QString &message)
{
    if (!current(generation))
        return;
    errorMessage_ = message;
    isLoading_ = false;
    notify();
}

// Runs one read and stores its answer. The serial is a pointer to a counter member, given by loads
// where a newer request must win over an older one; without it, an answer is checked against the
// generation alone.
QCoro::Task<void> OrganizationProvider::runLoad(Read read, Store store, QString failureText, Serial serial)
{
    // Both numbers are taken before begin(), because a listener it notifies may call reset or
    // start another load; taken afterwards, they would make this outdated read look fresh.
    const qint64 generation = generation_;
    const qint64 captured = serial ? this->*serial : 0;
    begin();
    std::optional<OrderedJson> answer;
    try {
        // read() is called inside the try, so an exception thrown while building the path is
        // handled like a failed request: the answer stays empty.
        answer = co_await read();
    } catch (...) {
        answer.reset();
    }
    // If this load captured serial 4 and a later one raised it to 5, the answer to the first is
    // dropped, whether good or failed. isLoading_ is left alone then, since the later load, or the
    // reset that raised the generation, takes care of it.
    const bool fresh = current(generation) && (!serial || this->*serial == captured);
    if (!fresh)
        co_return;
    // A failed load sets only the message; the data stored by an earlier load stays in place.
    if (!answer) {
        fail(generation, failureText);
        co_return;
    }
    // Stored before the notification, so listeners see the new data and the lowered flag together.
    store(*answer);
    isLoading_ = false;
    notify();
}

// Sends one change and gives its answer only when it was applied and the session is still the
// same; nullopt covers every other case. With money set, the full outcome is also kept in
// lastMoneyOutcome_, which tells those cases apart.
QCoro::Task<std::optional<OrderedJson>> OrganizationProvider::runChange(Write send, QString failureText, bool money)
{
    // The change methods do not test disposed_ before calling, so this is what keeps a disposed
    // provider from sending.
    if (disposed_)
        co_return std::nullopt;
    const qint64 generation = generation_;
    // Cleared up front only for money changes. Another kind of change that is applied leaves the
    // flag as it was, so a payment still in doubt is not forgotten because a staff member was
    // added; one that fails overwrites it below.
    if (money)
        lastChangeUncertain_ = false;
    begin();
    WriteOutcome outcome;
    try {
        QCoro::Task<WriteOutcome> sending = send();
        outcome = co_await std::move(sending);
    } catch (...) {
        // Refused before anything was sent (an amount or a PIN the form
        // let through, an id that is no path segment).
        outcome = WriteOutcome::refused(failureText);
    }
    // Recorded before the generation check: a payment answered after a reset still leaves its
    // outcome here, although the method returns nullopt.
    if (money)
        lastMoneyOutcome_ = outcome;
    if (!current(generation))
        co_return std::nullopt;
    if (!outcome.isApplied()) {
        // Not confirmed is an interruption to check, never a failure; held
        // shows its own text; a refusal keeps the holder's fixed text.
        lastChangeUncertain_ = outcome.isNotConfirmed();
        fail(generation, outcome.isNotConfirmed() ? interruptedText : outcome.isHeld() ? outcome.text() : failureText);
        co_return std::nullopt;
    }
    // isLoading_ is still raised here. This lets a caller go straight on to a reload without
    // listeners seeing an idle state in between.
    co_return outcome.answer();
}

// For changes that need no reload. The stored lists are not touched: after addStaff, for example,
// staffMembers_ keeps its old rows until loadStaff is called.
QCoro::Task<bool> OrganizationProvider::simpleChange(Write send, QString failureText)
{
    const std::optional<OrderedJson> answer = co_await runChange(std::move(send), std::move(failureText));
    if (!answer)
        co_return false;
    isLoading_ = false;
    notify();
    co_return true;
}

// Changes a document, then reloads the documents so the list, the required ones and the summary
// match the service again.
QCoro::Task<bool> OrganizationProvider::documentChange(Write send, QString failureText, QString id)
{
    const std::optional<OrderedJson> answer = co_await runChange(std::move(send), std::move(failureText));
    if (!answer)
        co_return false;
    // A non-empty answer proves the generation was current, so it can be read again here to guard
    // the reload. The result speaks of the change, not of the reload: if only loadDocuments fails,
    // it is still true and errorMessage_ holds the loading error.
    const qint64 generation = generation_;
    co_await loadDocuments(id);
    co_return current(generation);
}

// Loads.

QCoro::Task<void> OrganizationProvider::loadMyOrganizations()
{
    // The load methods share this guard: after dispose the task simply finishes, with no request
    // and no notification.
    if (disposed_)
        co_return;
    // The callbacks hold a raw pointer to an object this provider owns, and runLoad itself uses
    // members after it resumes, so the provider must outlive its running loads.
    OrganizationWire *wire = wire_.get();
    // The request is wrapped in a callback rather than started here, so that it begins after
    // begin() and inside the try of runLoad.
    Read read = [wire] { return wire->get(QStringLiteral("/v1/organizations"), OrderedJson()); };
    Store store = [this](const OrderedJson &answer) { myOrganizations_ = objectsOf(answer, u"organizations"); };
    co_await runLoad(std::move(read), std::move(store), connectionText);
}

QCoro::Task<void> OrganizationProvider::getOrganization(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] { return wire->get(organizationPath(id), OrderedJson()); };
    // An answer without an organization object empties currentOrganization_ rather than leaving
    // the previous organization on view.
    Store store = [this](const OrderedJson &answer) { currentOrganization_ = objectOf(answer, u"organization"); };
    co_await runLoad(std::move(read), std::move(store), connectionText);
}

QCoro::Task<void> OrganizationProvider::loadStaff(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] { return wire->get(organizationPath(id, QStringLiteral("/staff")), OrderedJson()); };
    Store store = [this](const OrderedJson &answer) { staffMembers_ = objectsOf(answer, u"staff"); };
    co_await runLoad(std::move(read), std::move(store), connectionText);
}

QCoro::Task<void> OrganizationProvider::loadDocuments(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] { return wire->get(organizationPath(id, QStringLiteral("/documents")), OrderedJson()); };
    Store store = [this](const OrderedJson &answer) {
        // One answer feeds all three members, so they are replaced together. A missing summary
        // becomes an empty object, which lets readers look up keys without testing for a value
        // first.
        organizationDocuments_ = objectsOf(answer, u"documents");
        requiredDocuments_ = objectsOf(answer, u"required_documents");
        documentSummary_ = objectOf(answer, u"document_summary").value_or(OrderedJson::object());
    };
    co_await runLoad(std::move(read), std::move(store), QStringLiteral("Erreur de chargement des documents"));
}

QCoro::Task<void> OrganizationProvider::loadValidationEvents(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] {
        return wire->get(organizationPath(id, QStringLiteral("/validation-events")), OrderedJson());
    };
    Store store = [this](const OrderedJson &answer) { validationEvents_ = objectsOf(answer, u"events"); };
    co_await runLoad(std::move(read), std::move(store), QStringLiteral("Erreur de chargement de l historique"));
}

// Shared by the two definition loads, which fill the same list. Call it before runLoad, which
// captures the raised serial. It does not notify, because begin() follows at once.
void OrganizationProvider::beginDefinitionsRead(const QString &id)
{
    // With one counter for both loads, a slow answer to the one cannot overwrite the list asked
    // for later through the other.
    ++paymentDefinitionsSerial_;
    // Going from organization A to B empties the list at once, so A's definitions never appear
    // under B. Reloading B keeps its rows on view until the new ones arrive.
    if (definitionsOrganizationId_ != id)
        paymentDefinitions_.clear();
    definitionsOrganizationId_ = id;
}

QCoro::Task<void> OrganizationProvider::loadPaymentDefinitions(QString id)
{
    if (disposed_)
        co_return;
    beginDefinitionsRead(id);
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] {
        return wire->get(organizationPath(id, QStringLiteral("/payment-definitions")), OrderedJson());
    };
    Store store = [this](const OrderedJson &answer) { paymentDefinitions_ = objectsOf(answer, u"definitions"); };
    co_await runLoad(std::move(read), std::move(store), connectionText, &OrganizationProvider::paymentDefinitionsSerial_);
}

QCoro::Task<void> OrganizationProvider::loadPublicPaymentDefinitions(QString id)
{
    if (disposed_)
        co_return;
    beginDefinitionsRead(id);
    PublicInstitutionService *institutions = institutions_.get();
    Read read = [institutions, id]() -> QCoro::Task<OrderedJson> {
        // The inner lambda is the coroutine and captures nothing: its values arrive as parameters,
        // which are copied into the coroutine frame. Captures would live in the closure object
        // instead and could be gone when the coroutine resumes.
        return [](PublicInstitutionService *service, QString organizationId) -> QCoro::Task<OrderedJson> {
            const QList<OrderedJson> definitions = co_await service->paymentDefinitions(organizationId);
            OrderedJson list = OrderedJson::array();
            for (const OrderedJson &definition : definitions)
                list.append(definition);
            // The service returns a plain list; it is wrapped under "definitions" because runLoad
            // and its store callback pass a single JSON value.
            OrderedJson answer = OrderedJson::object();
            answer.set(QStringLiteral("definitions"), list);
            co_return answer;
        }(institutions, id);
    };
    Store store = [this](const OrderedJson &answer) { paymentDefinitions_ = objectsOf(answer, u"definitions"); };
    co_await runLoad(std::move(read), std::move(store), connectionText, &OrganizationProvider::paymentDefinitionsSerial_);
}

QCoro::Task<void> OrganizationProvider::loadOrgTransactions(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] { return wire->get(organizationPath(id, QStringLiteral("/transactions")), OrderedJson()); };
    Store store = [this](const OrderedJson &answer) { organizationTransactions_ = objectsOf(answer, u"transactions"); };
    co_await runLoad(std::move(read), std::move(store), connectionText);
}

QCoro::Task<void> OrganizationProvider::loadAcademicCounterPayments(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] {
        return wire->get(organizationPath(id, QStringLiteral("/education-counter-payments")), OrderedJson());
    };
    Store store = [this](const OrderedJson &answer) { academicCounterPayments_ = objectsOf(answer, u"payments"); };
    co_await runLoad(std::move(read), std::move(store),
                     QStringLiteral("Erreur de chargement du guichet universitaire"));
}

QCoro::Task<void> OrganizationProvider::loadCollectionDashboard(QString id)
{
    if (disposed_)
        co_return;
    OrganizationWire *wire = wire_.get();
    Read read = [wire, id] {
        return wire->get(organizationPath(id, QStringLiteral("/collection-dashboard")), OrderedJson());
    };
    // The whole answer is kept, not one key of it. An answer of another kind becomes an empty
    // object, which differs from the unset state that reset leaves.
    Store store = [this](const OrderedJson &answer) {
        collectionDashboard_ = answer.isObject() ? answer : OrderedJson::object();
    };
    co_await runLoad(std::move(read), std::move(store), connectionText);
}

QCoro::Task<void> OrganizationProvider::loadPublicOrganizations(std::optional<QString> type,
                                                                std::optional<QString> search)
{
    if (disposed_)
        co_return;
    // Raised for each search: when "ab" is asked for while "a" is still running, the answer for
    // "a" is dropped even if it arrives last. The old list stays until the new answer is stored.
    ++publicOrganizationsSerial_;
    PublicInstitutionService *institutions = institutions_.get();
    // From here on an absent filter and an empty one are the same thing.
    const QString typeText = type.value_or(QString());
    const QString searchText = search.value_or(QString());
    Read read = [institutions, typeText, searchText]() -> QCoro::Task<OrderedJson> {
        // As in loadPublicPaymentDefinitions, the coroutine takes its values as parameters so that
        // they live in its own frame.
        return [](PublicInstitutionService *service, QString kind, QString query) -> QCoro::Task<OrderedJson> {
            const QList<OrderedJson> organizations = co_await service->organizations(kind, query);
            OrderedJson list = OrderedJson::array();
            for (const OrderedJson &organization : organizations)
                list.append(organization);
            OrderedJson answer = OrderedJson::object();
            answer.set(QStringLiteral("organizations"), list);
            co_return answer;
        }(institutions, typeText, searchText);
    };
    Store store = [this](const OrderedJson &answer) { publicOrganizations_ = objectsOf(answer, u"organizations"); };
    co_await runLoad(std::move(read), std::move(store), connectionText, &OrganizationProvider::publicOrganizationsSerial_);
}

// Changes.

QCoro::Task<bool> OrganizationProvider::updateOrganization(QString id, OrderedJson fields)
{
    OrganizationWire *wire = wire_.get();
    // The fields go out as the caller gave them. currentOrganization_ is not updated from the
    // answer; call getOrganization to see the new values.
    Write send = [wire, id, fields] { return WriteDoor::put(wire->http(), organizationPath(id), fields); };
    co_return co_await simpleChange(std::move(send), QStringLiteral("Erreur lors de la mise à jour"));
}

QCoro::Task<bool> OrganizationProvider::closeOrganization(QString id)
{
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id] { return wire->remove(organizationPath(id)); };
    co_return co_await simpleChange(std::move(send), QStringLiteral("Erreur lors de la fermeture"));
}

QCoro::Task<bool> OrganizationProvider::addStaff(QString id, QString userId, QString qrPayload, QString role,
                                                 QStringList permissions)
{
    // The person can be named by id or by scanned payload. Whichever is empty is left out, while
    // role and permissions are written in every case.
    OrderedJson body = OrderedJson::object();
    putText(body, QStringLiteral("user_id"), userId);
    putText(body, QStringLiteral("qr_payload"), qrPayload);
    body.set(QStringLiteral("role"), text(role));
    body.set(QStringLiteral("permissions"), textList(permissions));
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, body] { return WriteDoor::post(wire->http(), organizationPath(id, QStringLiteral("/staff")), body); };
    co_return co_await simpleChange(std::move(send), QStringLiteral("Erreur lors de l'ajout"));
}

QCoro::Task<bool> OrganizationProvider::updateStaff(QString id, QString staffId, std::optional<QString> role,
                                                    std::optional<bool> isActive,
                                                    std::optional<QStringList> permissions)
{
    // An absent optional leaves its key out, so that property is not mentioned to the service. A
    // present but empty permission list is sent as [], which is not the same as leaving it out.
    OrderedJson body = OrderedJson::object();
    if (role)
        body.set(QStringLiteral("role"), text(*role));
    if (isActive)
        body.set(QStringLiteral("is_active"), OrderedJson(*isActive));
    if (permissions)
        body.set(QStringLiteral("permissions"), textList(*permissions));
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, staffId, body] {
        return WriteDoor::put(wire->http(), organizationPath(id, QStringLiteral("/staff/") + encodedPathSegment(staffId)), body);
    };
    co_return co_await simpleChange(std::move(send), QStringLiteral("Erreur lors de la mise à jour"));
}

QCoro::Task<bool> OrganizationProvider::removeStaff(QString id, QString staffId)
{
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, staffId] {
        return wire->remove(organizationPath(id, QStringLiteral("/staff/") + encodedPathSegment(staffId)));
    };
    co_return co_await simpleChange(std::move(send), QStringLiteral("Erreur lors du retrait"));
}

QCoro::Task<bool> OrganizationProvider::addDocument(QString id, OrderedJson fields)
{
    // The body is rebuilt from known keys, so anything else in fields is not sent. Type and title
    // are written even when empty; the other three only when they hold text.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("document_type"), text(fields.value(u"document_type").scalarText()));
    body.set(QStringLiteral("title"), text(fields.value(u"title").scalarText()));
    for (const QString &key : {QStringLiteral("reference_number"), QStringLiteral("file_url"), QStringLiteral("notes")})
        putText(body, key, fields.value(key).scalarText());
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, body] { return WriteDoor::post(wire->http(), organizationPath(id, QStringLiteral("/documents")), body); };
    co_return co_await documentChange(std::move(send), QStringLiteral("Erreur lors de l ajout du document"), id);
}

QCoro::Task<bool> OrganizationProvider::uploadDocument(QString id, OrderedJson fields, QByteArray bytes,
                                                       QString fileName)
{
    // Sends to the same path as addDocument, but as a multipart form. There is no "file_url" here,
    // because the file itself travels as the last part.
    MultipartForm form;
    const auto field = [&form](const QString &name, const QString &value) {
        MultipartPart part;
        part.name = name;
        part.data = value.toUtf8();
        form.parts.append(part);
    };
    field(QStringLiteral("document_type"), fields.value(u"document_type").scalarText());
    field(QStringLiteral("title"), fields.value(u"title").scalarText());
    for (const QString &key : {QStringLiteral("reference_number"), QStringLiteral("notes")}) {
        const QString value = fields.value(key).scalarText();
        if (!value.isEmpty())
            field(key, value);
    }
    MultipartPart file;
    file.name = QStringLiteral("file");
    file.data = bytes;
    file.fileName = fileName;
    form.parts.append(file);
    OrganizationWire *wire = wire_.get();
    // The form, bytes included, is copied into the callback, since the locals here are not what
    // the callback reads when runChange calls it.
    Write send = [wire, id, form] { return wire->upload(organizationPath(id, QStringLiteral("/documents")), form); };
    co_return co_await documentChange(std::move(send), QStringLiteral("Erreur lors de l upload du document"), id);
}

QCoro::Task<bool> OrganizationProvider::updateDocument(QString id, QString documentId, OrderedJson fields)
{
    OrganizationWire *wire = wire_.get();
    // Unlike addDocument, this passes fields on unfiltered, so the caller decides exactly which
    // keys are changed.
    Write send = [wire, id, documentId, fields] {
        return WriteDoor::put(wire->http(), organizationPath(id, QStringLiteral("/documents/") + encodedPathSegment(documentId)), fields);
    };
    co_return co_await documentChange(std::move(send), QStringLiteral("Erreur lors de la mise a jour du document"), id);
}

QCoro::Task<bool> OrganizationProvider::deleteDocument(QString id, QString documentId)
{
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, documentId] {
        return wire->remove(organizationPath(id, QStringLiteral("/documents/") + encodedPathSegment(documentId)));
    };
    co_return co_await documentChange(std::move(send), QStringLiteral("Erreur lors de la suppression du document"), id);
}

QCoro::Task<bool> OrganizationProvider::createPaymentDefinition(QString id, QString category, QString title,
                                                                std::optional<QString> description,
                                                                std::optional<QString> fixedAmount, QString currency,
                                                                std::optional<OrderedJson> requiredFields)
{
    const QString failure = QStringLiteral("Erreur lors de la création");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("payment_category"), text(category));
    body.set(QStringLiteral("title"), text(title));
    if (description)
        body.set(QStringLiteral("description"), text(*description));
    // No fixed amount means no "fixed_amount" key. A given one is parsed before runChange, so a
    // bad amount shows its own text instead of the general creation failure. begin() has not run
    // at that point, which is why isLoading_ needs no lowering.
    if (fixedAmount) {
        const std::optional<OrderedJson> number = OrderedJson::number(fixedAmount->trimmed());
        if (!number) {
            // Never sent: the caller checks the amount; this is the last guard.
            errorMessage_ = QStringLiteral("Montant invalide");
            notify();
            co_return false;
        }
        body.set(QStringLiteral("fixed_amount"), *number);
    }
    // Written in every case, whether or not there is a fixed amount. The literal is a valid
    // number, so the optional is dereferenced without a test.
    body.set(QStringLiteral("min_amount"), *OrderedJson::number(u"0.0"));
    body.set(QStringLiteral("currency"), text(currency));
    if (requiredFields)
        body.set(QStringLiteral("required_fields"), *requiredFields);
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, body] {
        return WriteDoor::post(wire->http(), organizationPath(id, QStringLiteral("/payment-definitions")), body);
    };
    co_return co_await simpleChange(std::move(send), failure);
}

QCoro::Task<std::optional<OrderedJson>> OrganizationProvider::createAcademicCounterPayment(QString id, OrderedJson form,
                                                                                          QString pin)
{
    // Only the parts that cannot be refused are built here. The amount and the PIN are handled in
    // the callback, where an exception becomes a refusal in runChange instead of escaping to the
    // caller.
    OrderedJson body = OrderedJson::object();
    const QString definition = form.value(u"definition_id").scalarText();
    putText(body, QStringLiteral("definition_id"), definition);
    body.set(QStringLiteral("student_identifier"), text(form.value(u"student_identifier").scalarText()));
    body.set(QStringLiteral("student_name"), text(form.value(u"student_name").scalarText()));
    OrganizationWire *wire = wire_.get();
    // Mutable because the callback completes its own copy of body. It is not itself a coroutine,
    // so an exception leaves it at once, before any task exists.
    Write send = [wire, id, form, pin, body]() mutable -> QCoro::Task<WriteOutcome> {
        body.set(QStringLiteral("amount"), amountNumber(form.value(u"amount").scalarText()));
        body.set(QStringLiteral("currency"), text(form.value(u"currency").scalarText()));
        body.set(QStringLiteral("payment_channel"), text(form.value(u"payment_channel").scalarText()));
        for (const QString &key :
             {QStringLiteral("classroom"), QStringLiteral("installment_label"), QStringLiteral("program"),
              QStringLiteral("academic_year"), QStringLiteral("deposit_reference"), QStringLiteral("payer_user_id"),
              QStringLiteral("payer_qr_payload"), QStringLiteral("note")})
            putText(body, key, form.value(key).scalarText());
        // Checked before the PIN is put in the body and before the post, so a rejected PIN sends
        // nothing.
        WalletServiceBase::validateOptionalPin(pin);
        body.set(QStringLiteral("transaction_pin"), text(pin));
        return WriteDoor::post(wire->http(), organizationPath(id, QStringLiteral("/education-counter-payments")), body);
    };
    std::optional<OrderedJson> answer = co_await runChange(
        std::move(send), QStringLiteral("Erreur lors de l encaissement universitaire"), true);
    if (!answer)
        co_return std::nullopt;
    // An answer without a receipt object clears the previous receipt, so an old one cannot be
    // taken for this payment's. The caller gets the whole answer, not just the receipt.
    lastAcademicReceipt_ = objectOf(*answer, u"receipt");
    isLoading_ = false;
    notify();
    co_return answer;
}

QCoro::Task<std::optional<OrderedJson>> OrganizationProvider::markAcademicReceiptPrinted(QString id, QString paymentId)
{
    OrganizationWire *wire = wire_.get();
    Write send = [wire, id, paymentId] {
        return WriteDoor::post(wire->http(), organizationPath(id, QStringLiteral("/education-counter-payments/")
                                                   + encodedPathSegment(paymentId) + QStringLiteral("/receipt/printed")),
                          std::nullopt);
    };
    const std::optional<OrderedJson> answer =
        co_await runChange(std::move(send), QStringLiteral("Erreur lors de la remise du recu"));
    if (!answer)
        co_return std::nullopt;
    lastAcademicReceipt_ = objectOf(*answer, u"receipt");
    // Copied before the reload suspends: another payment or a reset may replace the member
    // meanwhile, and the caller must get the receipt of this call. The result is also nullopt when
    // the change was applied but its answer held no receipt object.
    const std::optional<OrderedJson> receipt = lastAcademicReceipt_;
    const qint64 generation = generation_;
    co_await loadAcademicCounterPayments(id);
    if (!current(generation))
        co_return std::nullopt;
    co_return receipt;
}

QCoro::Task<bool> OrganizationProvider::withdrawOrganization(QString id, QString amount, QString currency,
                                                             QString reference, QString description,
                                                             QString relatedUserId, QString qrPayload, QString pin)
{
    OrganizationWire *wire = wire_.get();
    // The body is built entirely in the callback, because amountNumber and the PIN check may throw
    // and only runChange catches that.
    Write send = [wire, id, amount, currency, reference, description, relatedUserId, qrPayload, pin] {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("amount"), amountNumber(amount));
        body.set(QStringLiteral("currency"), text(currency));
        putText(body, QStringLiteral("reference"), reference);
        putText(body, QStringLiteral("description"), description);
        putText(body, QStringLiteral("related_user_id"), relatedUserId);
        putText(body, QStringLiteral("qr_payload"), qrPayload);
        WalletServiceBase::validateOptionalPin(pin);
        body.set(QStringLiteral("transaction_pin"), text(pin));
        return WriteDoor::post(wire->http(), organizationPath(id, QStringLiteral("/withdrawal")), body);
    };
    const std::optional<OrderedJson> answer =
        co_await runChange(std::move(send), QStringLiteral("Erreur lors du retrait"), true);
    if (!answer)
        co_return false;
    // The withdrawal is already applied here. False from this point on means that the session
    // changed during the reloads, not that the money stayed; lastMoneyOutcome_ still holds what
    // happened. A reload that merely fails leaves the result true.
    const qint64 generation = generation_;
    co_await getOrganization(id);
    if (!current(generation))
        co_return false;
    co_await loadOrgTransactions(id);
    co_return current(generation);
}

QCoro::Task<std::optional<OrderedJson>> OrganizationProvider::payInstitution(QString id, QString currency,
                                                                            std::optional<QString> definitionId,
                                                                            std::optional<OrderedJson> formData,
                                                                            QString pin, QString amount)
{
    PublicInstitutionService *institutions = institutions_.get();
    // An absent definition becomes an empty string and absent form data an empty object, so the
    // payment call receives plain values.
    const QString definition = definitionId.value_or(QString());
    const OrderedJson data = formData.value_or(OrderedJson::object());
    // The client keeps the key of each payment's intent (this form) until
    // the service settles it, across a lost answer and other payments.
    Write send = [institutions, id, currency, definition, data, pin, amount] {
        // Adapts the payment call to the outcome type that runChange awaits. Nothing is reloaded
        // afterwards; the caller works from the returned answer.
        return WriteOutcome::of(institutions->pay(id, definition, amount, currency, data, pin,
                                                  PublicInstitutionService::KeyPlace::Header));
    };
    const std::optional<OrderedJson> answer =
        co_await runChange(std::move(send), QStringLiteral("Erreur lors du paiement"), true);
    if (!answer)
        co_return std::nullopt;
    isLoading_ = false;
    notify();
    co_return answer;
}

// Creation requests.

QCoro::Task<OrderedJson> OrganizationProvider::quoteCreation(OrderedJson form, QString actorId, QString accountId)
{
    // Trouble is reported by exception, which reaches the caller when it awaits the task. begin()
    // and fail() are not used, so isLoading_ and errorMessage_ stay as they were.
    if (disposed_)
        throw WalletException(sessionChangedText);
    const qint64 generation = generation_;
    // The quote is kept by the service for the creation: it goes through
    // the write door, and only an applied answer carries it.
    QCoro::Task<WriteOutcome> sending = wire_->bound(QStringLiteral("/v1/organizations/creation-quote"), std::move(form),
                                                     std::move(actorId), std::move(accountId));
    const WriteOutcome outcome = co_await std::move(sending);
    // Tested before the outcome is looked at: a quote made for the previous session must not reach
    // the next one, even if it was applied.
    if (!current(generation))
        throw WalletException(sessionChangedText);
    // Only a refusal carries a status, a code and the mark saying whether the service settled it.
    // An outcome that is held or not confirmed is thrown below with its text alone.
    if (outcome.isRefused()) {
        WalletException refusal(outcome.text(), outcome.statusCode(), outcome.errorCode());
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    if (!outcome.isApplied())
        throw WalletException(outcome.text());
    // An answer such as {"data": {...}} gives the inner object; one without a "data" object is
    // returned whole.
    const std::optional<OrderedJson> data = objectOf(outcome.answer(), u"data");
    co_return data ? *data : outcome.answer();
}

QCoro::Task<WriteOutcome> OrganizationProvider::confirmCreation(OrderedJson body, QString actorId, QString accountId)
{
    // Gives a refusal instead of throwing, so the caller has a single kind of result to handle.
    // There is also no generation check after the await: the outcome is returned even if reset ran
    // meanwhile.
    if (disposed_)
        co_return WriteOutcome::refused(sessionChangedText);
    // What the creation did is its caller's to show, for the session it
    // was made in.
    QCoro::Task<WriteOutcome> sending =
        wire_->bound(QStringLiteral("/v1/organizations"), std::move(body), std::move(actorId), std::move(accountId));
    co_return co_await std::move(sending);
}

QCoro::Task<QString> OrganizationProvider::creationKey(OrderedJson body)
{
    if (disposed_)
        throw WalletException(sessionChangedText);
    // releaseCreationKey builds its creation in the same way. Keep the two alike, and pass both
    // the same body, so that the release concerns the key obtained here.
    QCoro::Task<QString> keying = WriteDoor::keyFor(wire_->http(), EntityCreation::creation(false, std::move(body)));
    co_return co_await std::move(keying);
}

void OrganizationProvider::releaseCreationKey(OrderedJson body)
{
    // After dispose this does nothing, and unlike creationKey it does not throw, so it can be
    // called during clean-up.
    if (!disposed_)
        WriteDoor::settle(wire_->http(), EntityCreation::creation(false, std::move(body)));
}

// Life cycle.

void OrganizationProvider::reset()
{
    // Returns the provider to its empty state for further use, whereas dispose ends its use.
    if (disposed_)
        return;
    // Raised before the notifications below, so a load started by a listener takes the new number
    // and is kept, while answers still on their way are dropped.
    ++generation_;
    // Must be lowered here, because the loads and changes just outdated return without touching
    // it.
    isLoading_ = false;
    errorMessage_.reset();
    lastChangeUncertain_ = false;
    myOrganizations_.clear();
    publicOrganizations_.clear();
    staffMembers_.clear();
    paymentDefinitions_.clear();
    organizationDocuments_.clear();
    requiredDocuments_.clear();
    validationEvents_.clear();
    organizationTransactions_.clear();
    academicCounterPayments_.clear();
    documentSummary_ = OrderedJson::object();
    currentOrganization_.reset();
    lastAcademicReceipt_.reset();
    collectionDashboard_.reset();
    notify();
    // Sent after changed, when everything is already cleared, so a receiver can start fresh loads
    // from it.
    Q_EMIT wasReset();
}

void OrganizationProvider::dispose()
{
    if (disposed_)
        return;
    // Final: nothing here sets it back. The stored data is left in place and no notification is
    // sent.
    disposed_ = true;
    // Makes calls that are still waiting drop their result when they resume.
    ++generation_;
    // Removes the receivers of changed, those added through listen included. Connections to
    // wasReset are not affected, but reset no longer emits it once disposed_ is set.
    disconnect(this, &OrganizationProvider::changed, nullptr, nullptr);
}
