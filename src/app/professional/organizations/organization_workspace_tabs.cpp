// The tabs of the organization workspace: members and their rights, the
// payment definitions and the fee dialog, the education counter, the
// movements and the withdrawal, the documents and the publication. Every
// request goes through the organization holder; notices say the outcome.

#include "organization_detail_screen_state.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/moneystep/money_step.h"
#include "organization_provider.h"
#include "organization_texts.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "client/core/http_client.h"
#include "personal/transfers/zorvane_qr_payload.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

using namespace OrganizationTexts;

namespace {

// A document change of organization `id`, then its validation events read
// again when it was done: whether it was; false on any failure.
QCoro::Task<bool> eventsReadAfter(QPointer<OrganizationProvider> holder, QString id, QCoro::Task<bool> change)
{
    // The parameters are taken by value so that the coroutine keeps its own copies through both
    // waits.
    bool done = false;
    try {
        done = co_await std::move(change);
        // The holder may be deleted while the change is waiting, so the QPointer is tested again
        // before the second request. A change that was refused reads nothing.
        if (done && holder)
            co_await holder->loadValidationEvents(id);
    } catch (...) {
        done = false;
    }
    co_return done;
}

// The limit is 10485760 bytes, and a file of exactly that size passes, as both checks use a strict
// comparison. pickDocumentFile tests the size on disk and documentTask tests the bytes it really
// read.
constexpr qint64 maxDocumentBytes = 10 * 1024 * 1024;
const QString tooLargeText = QStringLiteral("Le fichier dépasse 10 Mo. Choisissez un fichier plus léger.");
const QString personQrText = QStringLiteral("Scannez un QR ZORVANE utilisateur valide.");
const QString withdrawalAmountText = QStringLiteral("Saisissez un montant valide et vérifiez le compte connecté.");

using OrganizationTexts::orText;

// A flag as the service may write it: a boolean, a number other than 0,
// or the texts 1, true or yes; a missing member gives `fallback`.
bool truthy(const OrderedJson &object, QStringView key, bool fallback)
{
    // A null member counts as missing and gives the caller's default. A member that is present
    // decides by its own value, so the default no longer matters from here on.
    const OrderedJson *value = object.find(key);
    if (!value || value->isNull())
        return fallback;
    if (value->isBool())
        return value->toBool();
    if (value->isNumber())
        return value->numberText().toDouble() != 0.0;
    // The text is trimmed and lowered first: " True " gives true, while "0", "no" or an empty text
    // gives false even when the default is true.
    if (value->isString()) {
        const QString text = value->toString().trimmed().toLower();
        return text == u"1" || text == u"true" || text == u"yes";
    }
    // An array or an object is false, whatever the default.
    return false;
}

// A number or a decimal text as a value; 0 when unreadable.
double numberOf(const OrderedJson &object, QStringView key)
{
    bool ok = false;
    // The text is read in the C locale, so "12.5" gives 12.5, while "12,5" fails to parse and ends
    // as 0.
    const double value = textOf(object, key).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// The amount is brought to two decimals before it is laid out: "1250.5" goes on as "1250.50" and
// an unreadable amount as "0.00". It passes through a double, so it serves for display; the
// amounts sent to the service stay texts from parsedAmount.
QString money(const OrderedJson &object, QStringView amountKey)
{
    return financialMoneyText(QString::number(numberOf(object, amountKey), 'f', 2),
                              orText(textOf(object, u"currency"), QStringLiteral("USD")));
}

// The permissions may come as an array or as a text that holds an array in JSON; both forms give
// the same list. Another shape gives an empty list.
QStringList permissionsFrom(const OrderedJson &member)
{
    OrderedJson list = member.value(u"permissions");
    if (list.isString()) {
        // A text that does not parse leaves a default value behind, which then fails the array
        // test below.
        const std::optional<OrderedJson> parsed = OrderedJson::parse(list.toString().toUtf8());
        list = parsed ? *parsed : OrderedJson();
    }
    QStringList out;
    if (!list.isArray())
        return out;
    for (const OrderedJson &element : list.elements())
        out.append(element.isString() ? element.toString() : element.scalarText());
    return out;
}

// Looks the key up among the choices offered by the page; a key that is not among them is shown as
// it was received.
QString permissionLabel(const QString &key)
{
    for (const QVariant &choice : OrganizationDetailScreenState::staffPermissionChoices()) {
        const QVariantMap entry = choice.toMap();
        if (entry.value(QStringLiteral("key")).toString() == key)
            return entry.value(QStringLiteral("label")).toString();
    }
    return key;
}

// The match is exact and in lower case. A role outside the table, such as the "operator" that
// staffRows puts in for an empty role, has no colour of its own.
QString roleColor(const QString &role)
{
    static const QHash<QString, QString> colors = {
        {"owner", "#7C3AED"},   {"admin", "#2563EB"},      {"manager", "#059669"},
        {"cashier", "#D97706"}, {"accountant", "#0891B2"},
    };
    return colors.value(role); // empty: the palette's secondary grey
}

// Takes the first letter of each name, then of the email, then of the display name, and ends with
// "?". A member with just the first name "jean" gives "J", since an empty last name adds nothing.
QString initialsOf(const OrderedJson &member)
{
    const QString first = textOf(member, u"first_name").trimmed();
    const QString last = textOf(member, u"last_name").trimmed();
    QString out = first.left(1) + last.left(1);
    if (out.isEmpty())
        out = textOf(member, u"email").trimmed().left(1);
    if (out.isEmpty())
        out = textOf(member, u"display_name").trimmed().left(1);
    return out.isEmpty() ? QStringLiteral("?") : out.toUpper();
}

// These are the values of feeCategories except "other", and the two lists have to move together. A
// category added there alone would be created without the student fields, and its definitions
// would be left out of the counter's choices.
const char16_t *const educationFeeKeys[] = {u"school_fees",  u"academic_fees", u"tuition",   u"registration",
                                            u"exam_fees",    u"library_fees",  u"uniform",   u"transport",
                                            u"canteen",      u"boarding",      u"activity_fee"};

// The comparison is exact, so an empty category or one in capitals is not an education fee.
bool isEducationFeeCategory(const QString &category)
{
    for (const char16_t *key : educationFeeKeys)
        if (category == QStringView(key))
            return true;
    return false;
}

// Describes the fields a payer fills in for an education fee: the student's name and the class are
// required, the instalment is optional. createFee attaches the list to education categories and to
// no other.
OrderedJson educationRequiredFields()
{
    OrderedJson list = OrderedJson::array();
    for (const auto &[name, label, required] : {std::tuple{"student_name", "Nom eleve/etudiant", true},
                                                std::tuple{"classroom", "Auditoire / Classe", true},
                                                std::tuple{"tranche", "Tranche", false}}) {
        OrderedJson entry = OrderedJson::object();
        entry.set(QStringLiteral("name"), OrderedJson(QString::fromLatin1(name)));
        entry.set(QStringLiteral("label"), OrderedJson(QString::fromUtf8(label)));
        entry.set(QStringLiteral("type"), OrderedJson(QStringLiteral("text")));
        entry.set(QStringLiteral("required"), OrderedJson(required));
        list.append(entry);
    }
    return list;
}

// Reads organization `id` and its movements again (and its counter
// payments, with `payments`), without waiting: after a money change, or one
// that may have been carried out.
std::function<void()> readAgainAfterMoney(QPointer<OrganizationProvider> holder, QString id, bool payments)
{
    // The closure holds copies of everything it needs, so it can be called after the page has
    // gone; a deleted holder makes it do nothing.
    return [holder, id, payments] {
        if (!holder)
            return;
        // Each read starts when it is called and goes on after its Task is dropped. The reads
        // therefore run side by side, and no outcome is looked at here.
        QCoro::Task<void> org = holder->getOrganization(id);
        QCoro::Task<void> movements = holder->loadOrgTransactions(id);
        Q_UNUSED(org);
        Q_UNUSED(movements);
        if (payments) {
            QCoro::Task<void> counter = holder->loadAcademicCounterPayments(id);
            Q_UNUSED(counter);
        }
    };
}

// The first three texts match those of counterChannels, so a receipt names the channel as the form
// does. "wallet" is not offered at the counter but can be shown here. An unknown channel is
// returned as it stands, and an empty one stays empty.
QString channelLabel(const QString &channel)
{
    if (channel == u"counter_cash")
        return QStringLiteral("Especes au guichet");
    if (channel == u"counter_bank_deposit")
        return QStringLiteral("Bordereau depot banque");
    if (channel == u"manual")
        return QStringLiteral("Depot manuel valide");
    if (channel == u"wallet")
        return QStringLiteral("Wallet");
    return channel;
}

// The type is also the default of the lookup, so a kind of movement outside the table is shown by
// its own word.
QString movementLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {"deposit", "Dépôt"},          {"withdrawal", "Retrait"},          {"transfer_in", "Transfert reçu"},
        {"transfer_out", "Transfert envoyé"}, {"payment_received", "Paiement reçu"}, {"refund", "Remboursement"},
        {"fee", "Frais"},              {"adjustment", "Ajustement"},       {"payroll", "Paie"},
    };
    return labels.value(type, type);
}

// Shares the list offered in the form, so a document shows the same label that was chosen for it.
// A type outside that list is shown unchanged.
QString documentTypeLabel(const QString &type)
{
    for (const QVariant &choice : OrganizationDetailScreenState::documentTypes()) {
        const QVariantMap entry = choice.toMap();
        if (entry.value(QStringLiteral("value")).toString() == type)
            return entry.value(QStringLiteral("text")).toString();
    }
    return type;
}

// The final "warning" covers "pending" and each status word not tested above it.
QString documentStatusRole(const QString &status)
{
    if (status == u"verified")
        return QStringLiteral("success");
    if (status == u"rejected")
        return QStringLiteral("danger");
    if (status == u"expired")
        return QStringLiteral("secondary");
    return QStringLiteral("warning");
}

// Reading as a whole number comes first because a double cannot hold every integer above 2^53
// exactly.
qint64 integerOf(const OrderedJson &object, QStringView key)
{
    const QString text = textOf(object, key).trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    // Reached by texts such as "3.0" or "3.9"; the conversion cuts the decimals, so both give 3.
    // Text that is no number gives 0.
    const double value = text.toDouble(&ok);
    return ok ? qint64(value) : 0;
}

QString eventLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {"submitted", "Soumission"},           {"status_changed", "Changement de statut"},
        {"document_added", "Document ajoute"}, {"document_uploaded", "Document uploade"},
        {"document_verified", "Document valide"}, {"document_rejected", "Document rejete"},
        {"note", "Note"},
    };
    // Another word of the service (a status such as "approved") in French.
    return labels.contains(type) ? labels.value(type) : DisplayLabels::status(type);
}

// The trimmed texts of a form map.
QString formText(const QVariantMap &form, const char *key)
{
    // A key missing from the form gives an empty text, so callers test isEmpty once for a field
    // that is absent and for one left blank.
    return form.value(QLatin1String(key)).toString().trimmed();
}

} // namespace

// ---- shared

void OrganizationDetailScreenState::setAuth(AuthProvider *auth)
{
    auth_ = auth;
}

AuthProvider *OrganizationDetailScreenState::auth() const
{
    return auth_.data();
}

// Takes a snapshot of who is signed in, under which session, and which organization is open. A
// money action keeps it from its start, and holds() compares it with the present state after each
// wait.
OrganizationDetailScreenState::Scope OrganizationDetailScreenState::scope() const
{
    Scope out;
    if (AuthProvider *who = auth()) {
        out.userId = who->userIdText();
        out.userType = who->userTypeText();
        out.session = who->sessionGeneration();
    }
    // Without a holder the generation is -1; holds() refuses such a scope in any case as long as
    // no holder is set.
    out.generation = holder_ ? holder_->generation() : -1;
    out.orgId = orgId_;
    return out;
}

bool OrganizationDetailScreenState::holds(const Scope &scope) const
{
    // The holder's generation and the organization are compared first, so a page that moved to
    // another organization fails before the user is looked at.
    if (!holder_ || holder_->generation() != scope.generation || orgId_ != scope.orgId)
        return false;
    // Without an auth provider a scope holds just when it was taken without a user, that is with
    // an empty userId.
    AuthProvider *who = auth();
    if (!who)
        return scope.userId.isEmpty();
    // The user has to be signed in and unlocked, with the same identity and type. The session
    // number is compared too, so the same user under another session does not match.
    return who->isAuthenticated() && !who->isLocked() && who->userIdText() == scope.userId
        && who->userTypeText() == scope.userType && who->sessionGeneration() == scope.session;
}

// Prefers the error text the holder keeps and uses the given text when there is none. The holder
// has one such text, so this is read directly after the action that failed.
QString OrganizationDetailScreenState::fallback(const QString &text) const
{
    return orText(holder_ ? holder_->errorText() : QString(), text);
}

// Without a PIN asker the answer is empty at once, rather than a wait that nothing would end.
QCoro::Task<std::optional<QString>> OrganizationDetailScreenState::askPin(QString title, QString subtitle)
{
    if (!pinAsk_)
        co_return std::nullopt;
    co_return co_await pinAsk_(std::move(title), std::move(subtitle));
}

// Turns what was typed into the digits sent to the service, and stays in text throughout so that
// no decimal is rounded. Text that normalizeMoneyInput refuses gives no amount.
std::optional<QString> OrganizationDetailScreenState::parsedAmount(const QString &text)
{
    std::optional<QString> exact = normalizeMoneyInput(text);
    if (!exact)
        return std::nullopt;
    // "1250.5000" goes as 1250.5: the same number, its own digits.
    QString digits = *exact;
    // Zeros are cut only behind a decimal point. Without this test "1200" would lose its last two
    // digits and become "12".
    if (digits.contains(u'.')) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        // "1250.00" has lost its zeros and stands as "1250." here; the point goes too, which
        // leaves "1250".
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return digits;
}

// ---- members

QVariantList OrganizationDetailScreenState::staffRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &member : holder_->staffMembers()) {
        const QString role = textOf(member, u"role");
        // An empty role is shown as "operator", but the menu test below uses the role as it was
        // received.
        const QString shown = orText(role, QStringLiteral("operator"));
        // A member without the flag counts as active and gets no "(inactif)" in the badge.
        const bool active = truthy(member, u"is_active", true);
        const QStringList keys = permissionsFrom(member);
        QStringList labels;
        // At most four labels are made for the row, while "permissions" carries all the keys. A
        // member with six permissions thus has six keys and four labels.
        for (const QString &key : keys.mid(0, 4))
            labels.append(permissionLabel(key));
        // Trimming after joining removes the space left behind when just one of the two names is
        // known.
        QString name = (textOf(member, u"first_name") + u' ' + textOf(member, u"last_name")).trimmed();
        if (name.isEmpty())
            name = textOf(member, u"display_name").trimmed();
        // An owner's row has no menu, so the page does not offer to change or remove the owner
        // there.
        out.append(QVariantMap{
            {"staffId", textOf(member, u"staff_id")},
            {"title", orText(name, QStringLiteral("-"))},
            {"email", textOf(member, u"email")},
            {"initials", initialsOf(member)},
            {"role", shown},
            {"badge", capitalize(shown) + (active ? QString() : QStringLiteral(" (inactif)"))},
            {"badgeColor", roleColor(shown)},
            {"active", active},
            {"permissions", keys},
            {"permissionLabels", labels},
            {"hasMenu", role != u"owner"},
        });
    }
    return out;
}

// Knows three words: "remove", "activate" and "deactivate". Another word is ignored without a
// notice.
void OrganizationDetailScreenState::staffAction(const QString &staffId, const QString &action)
{
    if (staffId.isEmpty() || !holder_ || orgId_.isEmpty())
        return;
    if (action == u"remove") {
        // The last argument asks for a removal; the three empty values before it play no part
        // then.
        QCoro::Task<void> task = staffChange(staffId, std::nullopt, std::nullopt, std::nullopt, true);
        Q_UNUSED(task);
    } else if (action == u"activate" || action == u"deactivate") {
        // One branch serves both words: the flag is true for "activate" and false for
        // "deactivate", and the role and permissions are left empty.
        QCoro::Task<void> task = staffChange(staffId, std::nullopt, action == u"activate", std::nullopt, false);
        Q_UNUSED(task);
    }
}

// Accepts just the roles listed by staffRoleChoices, so a word from elsewhere sends no request.
void OrganizationDetailScreenState::changeStaffRole(const QString &staffId, const QString &role)
{
    bool offered = false;
    for (const QVariant &choice : staffRoleChoices())
        offered = offered || choice.toMap().value(QStringLiteral("value")).toString() == role;
    if (staffId.isEmpty() || !offered || !holder_ || orgId_.isEmpty())
        return;
    QCoro::Task<void> task = staffChange(staffId, role, std::nullopt, std::nullopt, false);
    Q_UNUSED(task);
}

// An empty list is handed on as a value that is present. It differs from the nullopt that the
// other callers pass when the permissions are not concerned.
void OrganizationDetailScreenState::changeStaffPermissions(const QString &staffId, const QStringList &keys)
{
    if (staffId.isEmpty() || !holder_ || orgId_.isEmpty())
        return;
    QCoro::Task<void> task = staffChange(staffId, std::nullopt, std::nullopt, keys, false);
    Q_UNUSED(task);
}

// The shared path of all staff changes: one request, the staff list read again, then a notice. The
// callers have checked that a holder and an organization exist. The parameters are copies, because
// the callers' references end before the waits do.
QCoro::Task<void> OrganizationDetailScreenState::staffChange(QString staffId, std::optional<QString> role,
                                                             std::optional<bool> active,
                                                             std::optional<QStringList> permissions, bool remove)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // The identifier is fixed here, as orgId_ can change during a wait. Both requests have to
    // concern the organization the change was made for.
    const QString id = orgId_;
    bool done = false;
    try {
        if (remove)
            done = co_await holder->removeStaff(id, staffId);
        else
            done = co_await holder->updateStaff(id, staffId, role, active, permissions);
        // The list is read before the notice goes out, so the rows are already refreshed when the
        // user is told of the success.
        if (done && holder)
            co_await holder->loadStaff(id);
    } catch (...) {
        done = false;
    }
    // The order of the test matters: orgId_ belongs to the page and may be read only once the page
    // is known to exist. A result for an organization that is no longer open is dropped without a
    // notice.
    if (!self || orgId_ != id)
        co_return;
    if (done)
        Q_EMIT notice(QStringLiteral("Staff mis a jour"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Action impossible")), true);
}

// ---- payment definitions

QVariantList OrganizationDetailScreenState::feeCategories()
{
    // createFee accepts these values and no others. "other" is the single one that does not bring
    // the student fields.
    return {
        QVariantMap{{"value", "school_fees"}, {"text", "Frais scolaires"}},
        QVariantMap{{"value", "academic_fees"}, {"text", "Frais academiques"}},
        QVariantMap{{"value", "tuition"}, {"text", "Minerval"}},
        QVariantMap{{"value", "registration"}, {"text", "Inscription"}},
        QVariantMap{{"value", "exam_fees"}, {"text", "Examens"}},
        QVariantMap{{"value", "library_fees"}, {"text", "Bibliotheque"}},
        QVariantMap{{"value", "uniform"}, {"text", "Uniforme"}},
        QVariantMap{{"value", "transport"}, {"text", "Transport"}},
        QVariantMap{{"value", "canteen"}, {"text", "Cantine"}},
        QVariantMap{{"value", "boarding"}, {"text", "Internat"}},
        QVariantMap{{"value", "activity_fee"}, {"text", "Activites"}},
        QVariantMap{{"value", "other"}, {"text", "Autre"}},
    };
}

// Both answers are values of feeCategories, which createFee relies on when it replaces an unknown
// category.
QString OrganizationDetailScreenState::defaultFeeCategory() const
{
    return isEducation() ? QStringLiteral("school_fees") : QStringLiteral("other");
}

QVariantList OrganizationDetailScreenState::definitionRows() const
{
    QVariantList out;
    // The holder keeps one list of definitions along with the organization it was read for. Until
    // that is the open organization, the page shows no rows rather than another organization's
    // fees.
    if (!holder_ || holder_->paymentDefinitionsOrganizationId() != orgId_)
        return out;
    for (const OrderedJson &definition : holder_->paymentDefinitions()) {
        const QString currency = textOf(definition, u"currency");
        // An empty fixed amount marks a free amount, whose line shows the minimum instead, or 0
        // when no minimum is given.
        const QString fixed = textOf(definition, u"fixed_amount");
        // The amounts in the French money form ("150,00 USD"), as every
        // other amount of the page, not as the service writes them.
        const QString line = fixed.isEmpty()
            ? QStringLiteral("Montant libre (min: ")
                + financialMoneyText(orText(textOf(definition, u"min_amount"), QStringLiteral("0")), currency) + u')'
            : QStringLiteral("Montant fixe : ") + financialMoneyText(fixed, currency);
        // A definition without the flag is listed as active.
        out.append(QVariantMap{{"definitionId", textOf(definition, u"definition_id")},
                               {"title", textOf(definition, u"title")},
                               {"subtitle", textOf(definition, u"description")},
                               {"active", truthy(definition, u"is_active", true)},
                               {"amountLine", line}});
    }
    return out;
}

// Gives the text to show under the field, empty when the amount is accepted. A blank field is
// accepted, because a fee may leave its amount free.
QString OrganizationDetailScreenState::feeAmountRefusal(const QString &amountText)
{
    if (amountText.trimmed().isEmpty() || normalizeMoneyInput(amountText, true))
        return {};
    return QStringLiteral("Montant invalide");
}

// Brings the form to the values the request takes. Nothing starts while another fee is being
// created, or when feeAmountRefusal objects to the amount.
void OrganizationDetailScreenState::createFee(const QString &name, const QString &category, const QString &amountText,
                                              const QString &currency, const QString &description)
{
    if (creatingFee_ || !holder_ || orgId_.isEmpty() || !feeAmountRefusal(amountText).isEmpty())
        return;
    bool known = false;
    for (const QVariant &choice : feeCategories())
        known = known || choice.toMap().value(QStringLiteral("value")).toString() == category;
    // An unknown category becomes the default one for this kind of organization. The student
    // fields below follow the replaced value, not the one that was passed in.
    const QString chosen = known ? category : defaultFeeCategory();
    const QString trimmed = description.trimmed();
    // A blank description and an amount that parsedAmount does not accept go on as absent values.
    // A currency other than "CDF" becomes "USD".
    QCoro::Task<void> task = createFeeTask(
        chosen, name.trimmed(), trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
        parsedAmount(amountText), currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD"),
        isEducationFeeCategory(chosen) ? std::optional<OrderedJson>(educationRequiredFields()) : std::nullopt);
    Q_UNUSED(task);
}

// Creates the definition, reads the list again and tells the outcome. creatingFee_ is held for the
// whole time, so createFee refuses a second call until both requests have ended.
QCoro::Task<void> OrganizationDetailScreenState::createFeeTask(QString category, QString title,
                                                               std::optional<QString> description,
                                                               std::optional<QString> amount, QString currency,
                                                               std::optional<OrderedJson> requiredFields)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    // Set before the first wait, so a second click that arrives while the request is out already
    // finds the flag.
    creatingFee_ = true;
    Q_EMIT changed();
    bool created = false;
    try {
        created = co_await holder->createPaymentDefinition(id, category, title, description, amount, currency,
                                                           requiredFields);
        if (created && holder)
            co_await holder->loadPaymentDefinitions(id);
    } catch (...) {
        created = false;
    }
    if (!self)
        co_return;
    // The flag is released before the organization is compared. In the other order, a user who
    // changed organization during the wait could create no fee on this page any more.
    creatingFee_ = false;
    Q_EMIT changed();
    if (orgId_ != id)
        co_return;
    if (created)
        Q_EMIT notice(QStringLiteral("Frais ajoute"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Creation impossible")), true);
}

// ---- education counter

QVariantList OrganizationDetailScreenState::counterChannels()
{
    // counterBody knows these values as well and turns a channel outside them into "counter_cash".
    // A new channel has to be added there and in channelLabel too.
    return {
        QVariantMap{{"value", "counter_cash"}, {"text", "Especes au guichet"}},
        QVariantMap{{"value", "counter_bank_deposit"}, {"text", "Bordereau depot banque"}},
        QVariantMap{{"value", "manual"}, {"text", "Depot manuel valide"}},
    };
}

QVariantList OrganizationDetailScreenState::counterDefinitionChoices() const
{
    // The first choice has an empty value and stands for a payment with no definition; counterBody
    // then leaves definition_id out. It is offered even when no definitions have been read for
    // this organization.
    QVariantList out{QVariantMap{{"value", QString()}, {"text", QStringLiteral("Frais libres")}}};
    if (!holder_ || holder_->paymentDefinitionsOrganizationId() != orgId_)
        return out;
    for (const OrderedJson &definition : holder_->paymentDefinitions()) {
        // Only education fees marked active are offered. A definition without the flag is left
        // out, since the default here is false.
        if (!isEducationFeeCategory(textOf(definition, u"payment_category"))
            || !truthy(definition, u"is_active", false))
            continue;
        out.append(QVariantMap{{"value", textOf(definition, u"definition_id")},
                               {"text", orText(textOf(definition, u"title"), QStringLiteral("Frais"))}});
    }
    return out;
}

// Gives the values that the chosen fee puts into the form. The conditions are those of
// counterDefinitionChoices, so a definition that has been switched off since the list was shown
// fills in nothing.
QVariantMap OrganizationDetailScreenState::selectCounterDefinition(const QString &definitionId)
{
    if (definitionId.isEmpty() || !holder_)
        return {};
    for (const OrderedJson &definition : holder_->paymentDefinitions()) {
        if (textOf(definition, u"definition_id") != definitionId
            || !isEducationFeeCategory(textOf(definition, u"payment_category"))
            || !truthy(definition, u"is_active", false))
            continue;
        QVariantMap out{{"currency", orText(textOf(definition, u"currency"), QStringLiteral("USD"))}};
        // A fixed amount of "150" fills the field with "150.00". For a free amount the key is
        // absent, and the form can tell it from an amount of zero.
        if (!textOf(definition, u"fixed_amount").isEmpty())
            out.insert(QStringLiteral("amount"), QString::number(numberOf(definition, u"fixed_amount"), 'f', 2));
        return out;
    }
    return {};
}

// The page keeps the raw text of the QR and parses it on each call. No payer, or a text that does
// not parse, gives an invalid QVariant.
QVariant OrganizationDetailScreenState::payer() const
{
    if (payerQr_.isEmpty())
        return {};
    const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(payerQr_);
    return payload ? QVariant::fromValue(*payload) : QVariant();
}

// Takes the scanner's payload or a plain text and reduces both to the raw QR text. It returns the
// refusal, or an empty text when the payer was accepted.
QString OrganizationDetailScreenState::acceptPayer(const QVariant &payload)
{
    const QString raw = payload.canConvert<ZorvaneQrPayload>() ? payload.value<ZorvaneQrPayload>().raw()
                                                                : payload.toString();
    // The check comes before any member is changed, so a refused scan leaves the earlier payer in
    // place.
    const QString refusal = staffScanRefusal(raw);
    if (!refusal.isEmpty()) {
        Q_EMIT notice(refusal, true);
        return refusal;
    }
    payerQr_ = raw;
    // The name the scanner read from the service for this QR, if any.
    payerName_.clear();
    // The name has just been cleared, so a QR without a valid identity cannot be shown under the
    // previous payer's name. counterTask then uses the label of the payload itself.
    if (payload.canConvert<ZorvaneQrPayload>()) {
        const ZorvaneQrPayload scanned = payload.value<ZorvaneQrPayload>();
        if (scanned.hasIdentity() && scanned.identity()->isValid())
            payerName_ = scanned.identity()->displayName();
    }
    counterOutcome_->dismiss();
    Q_EMIT changed();
    return {};
}

// Builds the request from the form and the scanned payer. The student, amount, currency and
// channel members are set each time; the other form texts are set just when they are filled in.
OrderedJson OrganizationDetailScreenState::counterBody(const QVariantMap &form) const
{
    OrderedJson body = OrderedJson::object();
    const QString definition = formText(form, "definition_id");
    if (!definition.isEmpty())
        body.set(QStringLiteral("definition_id"), OrderedJson(definition));
    body.set(QStringLiteral("student_identifier"), OrderedJson(formText(form, "student_identifier")));
    body.set(QStringLiteral("student_name"), OrderedJson(formText(form, "student_name")));
    // submitCounter has already refused an amount that does not parse, so the empty text is not
    // reached from there.
    body.set(QStringLiteral("amount"), OrderedJson(parsedAmount(formText(form, "amount")).value_or(QString())));
    body.set(QStringLiteral("currency"),
             OrderedJson(formText(form, "currency") == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD")));
    // A channel that is empty or unknown counts as cash handed over at the counter.
    QString channel = formText(form, "payment_channel");
    if (channel != u"counter_bank_deposit" && channel != u"manual")
        channel = QStringLiteral("counter_cash");
    body.set(QStringLiteral("payment_channel"), OrderedJson(channel));
    for (const char *key : {"classroom", "installment_label", "program", "academic_year", "deposit_reference"}) {
        const QString value = formText(form, key);
        if (!value.isEmpty())
            body.set(QString::fromLatin1(key), OrderedJson(value));
    }
    // The payer goes out in two forms: the identifier read from the QR, when there is one, and the
    // full raw text of the QR.
    if (const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(payerQr_)) {
        if (!payload->value().trimmed().isEmpty())
            body.set(QStringLiteral("payer_user_id"), OrderedJson(payload->value().trimmed()));
        body.set(QStringLiteral("payer_qr_payload"), OrderedJson(payerQr_));
    }
    const QString note = formText(form, "note");
    if (!note.isEmpty())
        body.set(QStringLiteral("note"), OrderedJson(note));
    return body;
}

// Checks the form, then the payer, and only then starts counterTask. The guards also keep a second
// payment from starting while one is running, and an organization that is not in education from
// using the counter.
void OrganizationDetailScreenState::submitCounter(const QVariantMap &form)
{
    if (counterSubmitting_ || !holder_ || !hasOrganization() || !isEducation())
        return;
    // All three fields are checked before returning, so the user sees every missing one at once.
    QVariantMap errors;
    if (formText(form, "student_name").isEmpty())
        errors.insert(QStringLiteral("student_name"), QStringLiteral("Nom requis"));
    if (formText(form, "classroom").isEmpty())
        errors.insert(QStringLiteral("classroom"), QStringLiteral("Auditoire requis"));
    if (!parsedAmount(formText(form, "amount")))
        errors.insert(QStringLiteral("amount"), QStringLiteral("Montant invalide"));
    counterOutcome_->dismiss();
    // The errors are replaced even when there are none, which removes those of the previous
    // attempt from the page.
    counterErrors_ = errors;
    Q_EMIT changed();
    if (!errors.isEmpty())
        return;
    // A missing payer is not a field of the form, so it is told at the recipient's place and not
    // among the field errors.
    if (payerQr_.isEmpty() || !staffScanRefusal(payerQr_).isEmpty()) {
        counterOutcome_->refuse(MoneyStepNames::organizationCounterPayment, PageToldOutcome::Place::Recipient,
                                QStringLiteral("Scannez le QR ZORVANE du payeur."));
        return;
    }
    // The body is built now. What the user types in the form afterwards does not change the
    // payment under way.
    QCoro::Task<void> task = counterTask(counterBody(form));
    Q_UNUSED(task);
}

// Gives the step the page's own review asker and, when pinScripted_ is set, its PIN asker too.
// Otherwise the askPin of the step is left as it is.
void OrganizationDetailScreenState::scriptStep(MoneyStep &step) const
{
    step.askReview = reviewAsk_;
    if (!pinScripted_)
        return;
    // The asker is copied into the lambda, so the step does not reach back to this page for it.
    const PinAsk ask = pinAsk_;
    step.askPin = [ask](QObject *, QString title, QString subtitle,
                        std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        // The captured asker is used before the first wait and not after it. Captures of a lambda
        // coroutine live in the lambda object and not in the coroutine's frame.
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

// Prepares one counter payment as a MoneyStep: the review to confirm, the limit on the amount, and
// the callbacks that send, clear, reload and build the receipt. counterOutcome_ then runs it, and
// the code after the run puts the page's own state in order.
QCoro::Task<void> OrganizationDetailScreenState::counterTask(OrderedJson body)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    // Taken before the first wait; the callbacks and the code after the run compare the page with
    // this scope.
    const Scope made = scope();
    // The reviewed values are read from the request body and not from the form, so the user
    // confirms what will be sent.
    const QString amount = body.value(u"amount").scalarText();
    const QString currency = body.value(u"currency").scalarText();
    const QString student = body.value(u"student_name").scalarText();
    const std::optional<ZorvaneQrPayload> payer = ZorvaneQrPayload::parse(payerQr_);
    QString payerName = payerName_;
    if (payerName.isEmpty() && payer)
        payerName = payer->displayLabel();

    // The payer hands over the cash (or the bank's slip): the school's
    // account receives the whole amount, with no fee.
    MoneyStep step(MoneyStepNames::organizationCounterPayment);
    MoneyStepReview review(QStringLiteral("Récapitulatif de l’encaissement"));
    review.recipient(title(), QStringLiteral("Établissement"))
        .line(QStringLiteral("Élève ou étudiant"), student)
        .line(QStringLiteral("Auditoire / Classe"), body.value(u"classroom").scalarText());
    // A fee of the school is paid in full or by instalments, never beyond
    // its amount.
    const QString definition = body.value(u"definition_id").scalarText();
    std::optional<QString> feeAmount;
    if (holder && !definition.isEmpty()) {
        for (const OrderedJson &fee : holder->paymentDefinitions()) {
            if (textOf(fee, u"definition_id") != definition)
                continue;
            review.line(QStringLiteral("Frais"), orText(textOf(fee, u"title"), QStringLiteral("Frais")));
            // The limit is taken only when the fee and the payment share a currency. For a fee of
            // 150 USD, a payment in USD gets 150 as its limit and one in CDF gets none, because
            // the two numbers cannot be compared.
            const QString fixed = fee.value(u"fixed_amount").scalarText();
            if (!fixed.isEmpty() && orText(textOf(fee, u"currency"), QStringLiteral("USD")) == currency)
                feeAmount = fixed;
            break;
        }
    }
    const QString installment = body.value(u"installment_label").scalarText();
    if (!installment.isEmpty())
        review.line(QStringLiteral("Tranche"), installment);
    // The total repeats the amount because the fee is zero: a payment of 50 shows 50 in both
    // places.
    review.amount(amount, currency, QStringLiteral("Montant versé"))
        .fee(QStringLiteral("0"))
        .total(amount)
        .debited(channelLabel(body.value(u"payment_channel").scalarText()), QStringLiteral("Mode de dépôt"))
        .payer(payerName, QStringLiteral("Payeur"))
        .confirmLabel(QStringLiteral("Encaisser avec mon PIN"));
    step.review = review;
    // A payment without a definition, or one in another currency than its fee, leaves the step
    // without an upper limit.
    if (feeAmount) {
        step.facts.allowedMax = *feeAmount;
        step.facts.allowedText = QStringLiteral("Le montant dépasse les frais à payer (")
                                 + financialMoneyText(*feeAmount, currency) + QStringLiteral(").");
    }
    step.pinTitle = QStringLiteral("Confirmer l’encaissement");
    step.pinNote = QStringLiteral("Saisissez votre PIN de caissier. Le payeur conserve son propre PIN.");
    step.receiptTitle = QStringLiteral("Paiement de frais académiques");
    step.receiptPayer = payerName;
    // Lets the step ask whether the payment still belongs to what is on screen. The page is tested
    // first, since holds() is one of its methods.
    step.current = [self, made] { return self && self->holds(made); };
    // The captures live in this lambda and not in the coroutine's frame. The step that owns the
    // lambda therefore has to stay alive until the send has ended, as self and holder are read
    // again after the wait.
    step.send = [self, holder, id, body, made](QString pin) -> QCoro::Task<WriteOutcome> {
        // Nothing has been sent at this point, so the outcome can be a plain refusal.
        if (!self || !holder)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        QCoro::Task<std::optional<OrderedJson>> sending = holder->createAcademicCounterPayment(id, body, pin);
        // This copy of the PIN is overwritten as soon as the request has been started, instead of
        // being kept through the wait.
        pin.fill(u'0');
        const std::optional<OrderedJson> answer = co_await std::move(sending);
        // The request has gone out by now and may have been carried out. The loss of the page or
        // the holder is therefore told as not confirmed, and not as refused.
        if (!self || !holder)
            co_return WriteOutcome::notConfirmed();
        if (!answer) {
            const WriteOutcome failed = holder->lastMoneyOutcome();
            co_return failed;
        }
        // The receipt and its scope are stored together: lastReceipt() shows the one and uses the
        // other to decide whether it can still be acted on.
        self->lastReceipt_ = OrganizationProvider::objectOf(*answer, u"receipt");
        self->lastReceiptScope_ = made;
        const WriteOutcome done =
            WriteOutcome::applied(*answer, QStringLiteral("Paiement enregistre, recu pret au retrait"));
        co_return done;
    };
    step.clear = [self] {
        if (!self)
            return;
        // Once the payer is forgotten, submitCounter asks for a new scan, so the next payment
        // cannot go out under the previous payer's QR.
        self->payerQr_.clear();
        self->payerName_.clear();
        Q_EMIT self->counterCleared();
        Q_EMIT self->changed();
    };
    // A payment (or a lost answer that may have been one): the school, its
    // movements and its counter payments are read again.
    const std::function<void()> reload = readAgainAfterMoney(holder, id, true);
    // The step receives a copy. The local one is needed after the run, when the step has been
    // moved away.
    step.reload = reload;
    // The school's receipt: its number, its time, the payer and the school.
    step.receiptOf = [review, payerName](const OrderedJson &answer) -> std::optional<ConfirmedReceipt> {
        std::optional<OrderedJson> receipt = OrganizationProvider::objectOf(answer, u"receipt");
        // An answer without a receipt object gives no receipt to show.
        if (!receipt)
            return std::nullopt;
        // The number and the time are repeated under the names "reference" and "confirmed_at"
        // before the object goes to moneyStepReceipt; the original members stay in place.
        receipt->set(QStringLiteral("reference"), receipt->value(u"receipt_number"));
        receipt->set(QStringLiteral("confirmed_at"), receipt->value(u"received_at"));
        return moneyStepReceipt(*receipt, review, QStringLiteral("Paiement de frais académiques"), payerName);
    };
    scriptStep(step);

    // Set before the run, so submitCounter turns away a second submission during the review, the
    // PIN and the request.
    counterSubmitting_ = true;
    Q_EMIT changed();
    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = counterOutcome_->run(this, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
        // An exception does not tell whether the payment was carried out, so it counts as not
        // confirmed rather than refused.
        result = MoneyStepOutcome::Result::NotConfirmed;
    }
    if (!self)
        co_return;
    // An abandoned step leaves the earlier receipt on the page, because no payment was attempted.
    if (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed) {
        // A failed payment takes the earlier receipt away.
        lastReceipt_.reset();
        lastReceiptScope_.reset();
    }
    // The lists are read again here for an unconfirmed payment, and only while the scope still
    // holds; otherwise the reads would concern an organization or a session that has been left.
    if (result == MoneyStepOutcome::Result::NotConfirmed && holds(made))
        reload();
    // Released after every result, even when another organization is open by now. Otherwise the
    // counter would stay closed.
    counterSubmitting_ = false;
    Q_EMIT changed();
}

// Turns the stored receipt into what the page shows: labelled rows, a badge and the actions
// allowed. The receipt stays visible when its scope no longer holds, but "live" is then false and
// it can no longer be marked.
QVariantMap OrganizationDetailScreenState::lastReceipt() const
{
    if (!lastReceipt_)
        return {};
    const OrderedJson &r = *lastReceipt_;
    // A receipt without a status counts as issued, that is made but not handed over yet.
    const QString status = orText(textOf(r, u"receipt_status"), QStringLiteral("issued"));
    const bool printed = status == u"printed";
    const bool live = lastReceiptScope_ && holds(*lastReceiptScope_);
    const auto dash = [](const QString &text) { return orText(text, QStringLiteral("-")); };
    QVariantList rows{
        QVariantMap{{"label", "Etudiant"},
                    {"value", dash(textOf(r, u"student_name")) + QStringLiteral(" (")
                                  + dash(textOf(r, u"student_identifier")) + u')'}},
        QVariantMap{{"label", "Auditoire"}, {"value", dash(textOf(r, u"classroom"))}},
        QVariantMap{{"label", "Tranche"}, {"value", dash(textOf(r, u"installment_label"))}},
        QVariantMap{{"label", "Frais"}, {"value", orText(textOf(r, u"fee_title"), QStringLiteral("Frais academiques"))}},
        QVariantMap{{"label", "Montant"}, {"value", money(r, u"amount")}},
        QVariantMap{{"label", "Solde"}, {"value", money(r, u"balance_due")}},
        QVariantMap{{"label", "Mode"}, {"value", dash(channelLabel(textOf(r, u"payment_channel")))}},
        QVariantMap{{"label", "Date"},
                    {"value", textOf(r, u"received_at").trimmed().isEmpty()
                                  ? QStringLiteral("-")
                                  : Formatter::formatServiceTime(textOf(r, u"received_at"))}},
    };
    // Copy, share and print: for an issued or handed-over receipt with a
    // reference, while the scope it was made under holds.
    QVariant actions;
    // Another status leaves the actions invalid, and so does a receipt that
    // ConfirmedReceipt::create does not accept.
    if (status == u"issued" || status == u"printed") {
        const std::optional<ConfirmedReceipt> confirmed = ConfirmedReceipt::create(
            r.value(u"amount"), true, OrderedJson(orText(textOf(r, u"currency"), QStringLiteral("USD"))),
            ConfirmedReceipt::parseDate(r.value(u"received_at")), {r.value(u"receipt_number"), r.value(u"payment_id")},
            QStringLiteral("Paiement de frais académiques"));
        if (confirmed)
            actions = QVariant::fromValue(*confirmed);
    }
    // "canMark" repeats the conditions of markReceiptPrinted and adds that the receipt is not
    // printed yet. The two have to change together, or the button would be offered for a call that
    // does nothing.
    return QVariantMap{
        {"receipt", actions},
        {"live", live},
        {"title", orText(textOf(r, u"receipt_number"), QStringLiteral("Recu genere"))},
        {"printed", printed},
        {"badge", printed ? QStringLiteral("Remis") : QStringLiteral("A remettre")},
        {"rows", rows},
        {"canMark", live && !printed && !textOf(r, u"payment_id").isEmpty() && !marking_},
    };
}

// Needs a stored receipt whose scope still holds, and allows one marking at a time. markTask
// relies on these checks when it reads the stored scope.
void OrganizationDetailScreenState::markReceiptPrinted()
{
    if (marking_ || !lastReceipt_ || !lastReceiptScope_ || !holds(*lastReceiptScope_))
        return;
    const QString paymentId = textOf(*lastReceipt_, u"payment_id");
    if (paymentId.isEmpty())
        return;
    QCoro::Task<void> task = markTask(paymentId);
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::markTask(QString paymentId)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // The scope is copied because counterTask can reset the stored one during the wait. The
    // request also takes its organization from this copy and not from orgId_.
    const Scope made = *lastReceiptScope_;
    marking_ = true;
    Q_EMIT changed();
    std::optional<OrderedJson> receipt;
    try {
        if (holder)
            receipt = co_await holder->markAcademicReceiptPrinted(made.orgId, paymentId);
    } catch (...) {
        receipt.reset();
    }
    if (!self)
        co_return;
    marking_ = false;
    // The answer replaces the stored receipt only while the scope holds and a receipt is still
    // kept. Without the last test, a receipt removed by a failed payment during the wait would
    // come back.
    if (receipt && holds(made) && lastReceiptScope_) {
        lastReceipt_ = receipt;
        Q_EMIT changed();
        Q_EMIT notice(QStringLiteral("Recu marque comme remis"), false);
        co_return;
    }
    // A failed marking gives no notice; the page is redrawn because marking_ has changed, and the
    // receipt stays as it was.
    Q_EMIT changed();
}

QVariantList OrganizationDetailScreenState::counterRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &payment : holder_->academicCounterPayments()) {
        // Just the word "printed" counts as handed over; a payment without a status is shown as
        // still to be handed over.
        const bool printed = textOf(payment, u"receipt_status") == u"printed";
        out.append(QVariantMap{
            {"title", orText(textOf(payment, u"student_name"), QStringLiteral("-"))},
            {"subtitle", orText(textOf(payment, u"student_identifier"), QStringLiteral("-")) + QStringLiteral(" - ")
                             + orText(textOf(payment, u"receipt_number"), QStringLiteral("-"))},
            {"amount", money(payment, u"amount")},
            {"balance", QStringLiteral("Solde ") + money(payment, u"balance_due")},
            {"printed", printed},
            {"badge", printed ? QStringLiteral("Remis") : QStringLiteral("A remettre")},
        });
    }
    return out;
}

// ---- movements

QVariantList OrganizationDetailScreenState::transactionRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &movement : holder_->organizationTransactions()) {
        const QString type = textOf(movement, u"type");
        // The service's direction when it gives one (a refund comes in),
        // else what the kind of movement says.
        const QString direction = textOf(movement, u"direction");
        // A refund with the direction "credit" is shown with "+ ". The same refund without a
        // direction is shown with "- ", because its type is not among the three incoming ones. A
        // direction other than "credit" counts as outgoing.
        const bool incoming = direction.isEmpty()
            ? type == u"deposit" || type == u"payment_received" || type == u"transfer_in"
            : direction == u"credit";
        out.append(QVariantMap{
            {"title", movementLabel(type)},
            {"subtitle", textOf(movement, u"description")},
            {"incoming", incoming},
            {"amount", (incoming ? QStringLiteral("+ ") : QStringLiteral("- ")) + money(movement, u"amount")},
        });
    }
    return out;
}

// "pay" opens the public page of the organization and "qr" the collection space; another word does
// nothing. The identifier is percent-encoded so that it stays one segment of the path: "a/b"
// becomes "a%2Fb".
void OrganizationDetailScreenState::receiveBy(const QString &way)
{
    if (movementBusy_ || orgId_.isEmpty())
        return;
    if (way == u"pay")
        Q_EMIT navigate(QStringLiteral("/public-institutions/") + QString::fromUtf8(QUrl::toPercentEncoding(orgId_)));
    else if (way == u"qr")
        Q_EMIT navigate(routeTo(QStringLiteral("collection-space")));
}

// Opens the withdrawal and records under which user and organization this was done. withdraw()
// compares with this scope, so a dialog left open across a change cannot pay from another
// organization.
void OrganizationDetailScreenState::beginWithdrawal()
{
    if (movementBusy_ || !moneyActionsEnabled())
        return;
    withdrawalScope_ = scope();
    movementBusy_ = true;
    Q_EMIT changed();
}

void OrganizationDetailScreenState::cancelWithdrawal()
{
    // The scope goes first and in every case. A step that is still running then finds its
    // "current" test false, even when the page has not changed otherwise.
    withdrawalScope_.reset();
    if (!movementBusy_)
        return;
    movementBusy_ = false;
    Q_EMIT changed();
}

// Checks what the dialog holds and starts withdrawTask. It needs a withdrawal opened by
// beginWithdrawal and no step already running. A refusal is placed beside the field it concerns,
// and the dialog stays open.
void OrganizationDetailScreenState::withdraw(const QVariant &person, const QString &amountText, const QString &currency,
                                             const QString &reference, const QString &description)
{
    // The person may come as the scanner's payload or as a plain text; only the payload can carry
    // a name.
    const bool payload = person.canConvert<ZorvaneQrPayload>();
    const QString qrText = payload ? person.value<ZorvaneQrPayload>().raw() : person.toString();
    // The name the scanner read from the service for this QR, if any.
    QString personName;
    if (payload) {
        const ZorvaneQrPayload scanned = person.value<ZorvaneQrPayload>();
        if (scanned.hasIdentity() && scanned.identity()->isValid())
            personName = scanned.identity()->displayName();
    }
    if (!movementBusy_ || !withdrawalScope_ || !holder_ || withdrawalOutcome_->busy())
        return;
    withdrawalOutcome_->dismiss();
    const QString name = MoneyStepNames::organizationWithdrawal;
    const std::optional<QString> amount = parsedAmount(amountText);
    // A scope that no longer holds gets the same text as an unreadable amount, as that text speaks
    // of both the amount and the connected account.
    if (!amount || !holds(*withdrawalScope_)) {
        // Told at the amount; the dialog keeps what was typed.
        withdrawalOutcome_->refuse(name, PageToldOutcome::Place::Amount, withdrawalAmountText);
        return;
    }
    const QString refusal = staffScanRefusal(qrText);
    if (!refusal.isEmpty()) {
        withdrawalOutcome_->refuse(name, PageToldOutcome::Place::Recipient, refusal);
        return;
    }
    // A currency other than "CDF" becomes "USD", as in the other forms of this page.
    QCoro::Task<void> task = withdrawTask(qrText, personName, *amount,
                                          currency == u"CDF" ? QStringLiteral("CDF") : QStringLiteral("USD"),
                                          reference.trimmed(), description.trimmed());
    Q_UNUSED(task);
}

// Prepares one withdrawal as a MoneyStep, in the way counterTask does for a payment. It differs in
// that a dialog stays open around it, held by movementBusy_ and withdrawalScope_, and both have to
// be released when the withdrawal ends.
QCoro::Task<void> OrganizationDetailScreenState::withdrawTask(QString qrText, QString personName, QString amount,
                                                              QString currency, QString reference, QString description)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    // withdraw() has just checked that the scope is set. The copy stays valid after
    // cancelWithdrawal or the end of the step has reset the member.
    const Scope made = *withdrawalScope_;
    const QString id = made.orgId;
    const std::optional<ZorvaneQrPayload> person = ZorvaneQrPayload::parse(qrText);
    // The name confirmed by the scanner comes first; the label in the QR itself is used when there
    // is none.
    if (personName.isEmpty() && person)
        personName = person->displayLabel();
    const std::optional<OrderedJson> org = organization();
    // The zorvane_account_number is preferred and the account_number fills in when it is empty.
    // With neither, the review names the organization alone.
    const QString accountNumber = org ? orText(textOf(*org, u"zorvane_account_number"), textOf(*org, u"account_number"))
                                      : QString();

    // The organisation's own account pays the person; no fee is taken.
    MoneyStep step(MoneyStepNames::organizationWithdrawal);
    MoneyStepReview review(QStringLiteral("Récapitulatif du retrait organisation"));
    review.recipient(personName)
        .amount(amount, currency)
        .fee(QStringLiteral("0"))
        .total(amount)
        .debited(accountNumber.isEmpty() ? title() : title() + QStringLiteral(" · ") + accountNumber)
        .payer(title(), QStringLiteral("Organisation"));
    if (!reference.isEmpty())
        review.line(QStringLiteral("Référence"), reference);
    if (!description.isEmpty())
        review.line(QStringLiteral("Description"), description);
    review.confirmLabel(QStringLiteral("Retirer avec mon PIN"));
    step.review = review;
    if (org) {
        // The balance is taken in the currency of the withdrawal: "balance_cdf" for CDF, otherwise
        // "balance_usd". When the organization gives none, the step gets no available amount to
        // compare with.
        const QString balance = org->value(currency == u"CDF" ? u"balance_cdf" : u"balance_usd").scalarText();
        if (!balance.isEmpty()) {
            step.facts.available = balance;
            step.facts.availableCurrency = currency;
            step.facts.shortBalanceText = QStringLiteral("Solde de l’organisation insuffisant.");
        }
    }
    step.pinTitle = QStringLiteral("Confirmer le retrait organisation");
    step.pinNote = QStringLiteral("Saisissez votre PIN de transaction.");
    step.receiptTitle = QStringLiteral("Retrait organisation");
    step.receiptPayer = title();
    // The scope member is tested as well as the copy, so cancelling the dialog ends the step even
    // though user and organization are unchanged.
    step.current = [self, made] { return self && self->withdrawalScope_ && self->holds(made); };
    step.send = [self, holder, id, amount, currency, reference, description, person,
                 qrText](QString pin) -> QCoro::Task<WriteOutcome> {
        // A QR that did not parse names nobody to pay, so the withdrawal is refused before any
        // request.
        if (!self || !holder || !person)
            co_return WriteOutcome::refused(WriteOutcome::refusedText());
        QCoro::Task<bool> sending = holder->withdrawOrganization(id, amount, currency, reference, description,
                                                                 person->value().trimmed(), qrText, pin);
        // As for the counter payment, this copy of the PIN is overwritten before the wait.
        pin.fill(u'0');
        const bool done = co_await std::move(sending);
        // The money may have left by now, so a lost page or holder gives an unconfirmed outcome.
        if (!self || !holder)
            co_return WriteOutcome::notConfirmed();
        const WriteOutcome outcome = holder->lastMoneyOutcome();
        // The withdrawal counts as done when either sign says so. A false result together with an
        // applied outcome is still told as applied, because calling it a failure could lead to a
        // second withdrawal.
        if (!done && !outcome.isApplied())
            co_return outcome;
        const WriteOutcome applied = WriteOutcome::applied(outcome.answer(), QStringLiteral("Retrait enregistre"));
        co_return applied;
    };
    // The withdrawal ends: its dialog closes.
    const std::function<void()> end = [self] {
        if (!self)
            return;
        self->withdrawalScope_.reset();
        self->movementBusy_ = false;
        Q_EMIT self->withdrawalDone();
        Q_EMIT self->changed();
    };
    // The step gets a copy of the closing function; the original is called below when the outcome
    // is not confirmed.
    step.clear = end;
    // A withdrawal done reads the organisation and its movements again in
    // the holder; one that may have gone out reads them here.
    const std::function<void()> reload = readAgainAfterMoney(holder, id, false);
    scriptStep(step);

    MoneyStepOutcome::Result result = MoneyStepOutcome::Result::Abandoned;
    try {
        QCoro::Task<MoneyStepOutcome::Result> running = withdrawalOutcome_->run(this, std::move(step));
        result = co_await std::move(running);
    } catch (...) {
        // The request may have gone out before the exception, so the result is not treated as a
        // refusal.
        result = MoneyStepOutcome::Result::NotConfirmed;
    }
    if (!self)
        co_return;
    if (result == MoneyStepOutcome::Result::NotConfirmed) {
        // Never offered again blindly: the withdrawal ends, told "à
        // vérifier" on the movements, which are read again.
        end();
        // end() has reset the stored scope, so the copy is compared here. The lists are read again
        // only if the same user and organization are still present.
        if (holds(made))
            reload();
    }
    Q_EMIT changed();
}

// ---- documents

QVariantList OrganizationDetailScreenState::documentTypes()
{
    // addDocumentEntry sends "other" for a type outside this list, so that value has to stay in
    // it.
    return {
        QVariantMap{{"value", "registration"}, {"text", "Enregistrement"}},
        QVariantMap{{"value", "commercial_register"}, {"text", "RCCM / registre commercial"}},
        QVariantMap{{"value", "tax"}, {"text", "Fiscal"}},
        QVariantMap{{"value", "license"}, {"text", "Licence"}},
        QVariantMap{{"value", "approval"}, {"text", "Agrement"}},
        QVariantMap{{"value", "school_approval"}, {"text", "Agrement scolaire"}},
        QVariantMap{{"value", "health_license"}, {"text", "Licence sanitaire"}},
        QVariantMap{{"value", "administrative_order"}, {"text", "Arrete / code administratif"}},
        QVariantMap{{"value", "asbl_status"}, {"text", "Statut ASBL / ONG"}},
        QVariantMap{{"value", "identity"}, {"text", "Identite responsable"}},
        QVariantMap{{"value", "logo"}, {"text", "Logo"}},
        QVariantMap{{"value", "other"}, {"text", "Autre"}},
    };
}

QVariantList OrganizationDetailScreenState::documentRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    // A document without a status takes the role of "pending", and a missing reference is shown as
    // "sans reference".
    for (const OrderedJson &document : holder_->organizationDocuments()) {
        out.append(QVariantMap{
            {"documentId", textOf(document, u"document_id")},
            {"title", orText(textOf(document, u"title"), QStringLiteral("Document"))},
            {"subtitle", documentTypeLabel(textOf(document, u"document_type")) + QStringLiteral(" - ")
                             + orText(textOf(document, u"reference_number"), QStringLiteral("sans reference"))},
            {"fileUrl", textOf(document, u"file_url")},
            {"statusRole", documentStatusRole(orText(textOf(document, u"status"), QStringLiteral("pending")))},
            {"rejection", textOf(document, u"rejection_reason")},
        });
    }
    return out;
}

QVariantList OrganizationDetailScreenState::checklistRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    for (const OrderedJson &item : holder_->requiredDocuments()) {
        const QString status = textOf(item, u"status");
        // The starting values stand for a missing document. They also remain for a status outside
        // the three words below, such as "expired".
        QString text = QStringLiteral("Manquant"), role = QStringLiteral("secondary"),
                icon = QStringLiteral("radio_button_unchecked");
        if (status == u"verified") {
            text = QStringLiteral("Valide"), role = QStringLiteral("success"), icon = QStringLiteral("check_circle");
        } else if (status == u"pending") {
            text = QStringLiteral("En attente"), role = QStringLiteral("warning"), icon = QStringLiteral("pending");
        } else if (status == u"rejected") {
            text = QStringLiteral("Rejete"), role = QStringLiteral("danger"), icon = QStringLiteral("cancel");
        }
        // An entry without the flag counts as required.
        out.append(QVariantMap{{"label", textOf(item, u"label")}, {"statusText", text}, {"statusRole", role},
                               {"icon", icon}, {"required", truthy(item, u"required", true)}});
    }
    return out;
}

QVariantMap OrganizationDetailScreenState::checklistPill() const
{
    // Without required documents there is nothing to count, so the empty map leaves the page
    // without a pill.
    if (!holder_ || holder_->requiredDocuments().isEmpty())
        return {};
    const OrderedJson &summary = holder_->documentSummary();
    const qint64 total = integerOf(summary, u"required_total");
    const qint64 verified = integerOf(summary, u"required_verified");
    // 3 of 5 gives "3/5 requis" as a warning and 5 of 5 a success. A total of 0 stays a warning,
    // as verified < total alone would make 0 of 0 a success.
    return QVariantMap{{"text", QString::number(verified) + u'/' + QString::number(total) + QStringLiteral(" requis")},
                       {"role", verified < total || total < 1 ? QStringLiteral("warning") : QStringLiteral("success")}};
}

QVariantList OrganizationDetailScreenState::eventRows() const
{
    QVariantList out;
    if (!holder_)
        return out;
    // Takes the first twelve events in the order the holder has them; a shorter list is taken
    // whole.
    for (const OrderedJson &event : holder_->validationEvents().mid(0, 12))
        out.append(QVariantMap{
            {"title", eventLabel(textOf(event, u"event_type"))},
            {"note", textOf(event, u"note")},
            {"footer", orText(textOf(event, u"actor_email"), QStringLiteral("Systeme")) + QStringLiteral(" - ")
                           + Formatter::formatServiceTime(textOf(event, u"created_at"))},
        });
    return out;
}

// Checks a chosen file and gives either an "error" text or its "name" and "path". addDocumentEntry
// calls it again on the file it receives, so a file that was moved or has grown since the choice
// is caught there.
QVariantMap OrganizationDetailScreenState::pickDocumentFile(const QUrl &file)
{
    // A URL that is not a local file is used as a plain path text. It then has to name an existing
    // file to pass the next test.
    const QFileInfo info(file.isLocalFile() ? file.toLocalFile() : file.toString());
    if (!info.isFile())
        return {{"error", QStringLiteral("Fichier introuvable.")}};
    static const QStringList extensions = {"pdf", "jpg", "jpeg", "png", "webp"};
    // The type is judged by the last extension in lower case, not by the content: "scan.PDF"
    // passes and "scan.pdf.zip" does not.
    if (!extensions.contains(info.suffix().toLower()))
        return {{"error", QStringLiteral("Choisissez un fichier PDF, JPG, PNG ou WEBP.")}};
    // The size is known before a byte is read.
    if (info.size() > maxDocumentBytes)
        return {{"error", tooLargeText}};
    return {{"name", info.fileName()}, {"path", info.absoluteFilePath()}};
}

void OrganizationDetailScreenState::addDocumentEntry(const QString &type, const QString &title,
                                                     const QString &reference, const QString &link,
                                                     const QString &notes, const QUrl &file)
{
    if (!holder_ || orgId_.isEmpty())
        return;
    QString path;
    // The file is checked before any request starts, so a bad file costs the user a notice and no
    // half-made entry.
    if (!file.isEmpty()) {
        const QVariantMap picked = pickDocumentFile(file);
        if (picked.contains(QStringLiteral("error"))) {
            Q_EMIT notice(picked.value(QStringLiteral("error")).toString(), true);
            return;
        }
        path = picked.value(QStringLiteral("path")).toString();
    }
    bool known = false;
    for (const QVariant &choice : documentTypes())
        known = known || choice.toMap().value(QStringLiteral("value")).toString() == type;
    // The path is empty when no file was chosen, which makes documentTask add an entry by its
    // link.
    QCoro::Task<void> task = documentTask(known ? type : QStringLiteral("other"), title.trimmed(), reference.trimmed(),
                                          link.trimmed(), notes.trimmed(), path);
    Q_UNUSED(task);
}

// Adds a document in one of two ways, by uploading the bytes of a file or by recording a link. The
// validation events are read again before the outcome is told.
QCoro::Task<void> OrganizationDetailScreenState::documentTask(QString type, QString title, QString reference,
                                                              QString link, QString notes, QString filePath)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    QByteArray bytes;
    QString name;
    if (!filePath.isEmpty()) {
        QFile file(filePath);
        // Read at most one byte past the limit: a file grown since its
        // choice is refused, never loaded whole.
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(maxDocumentBytes + 1);
        // Having read the extra byte is enough to know that the file is over the limit, whatever
        // its full size.
        if (bytes.size() > maxDocumentBytes) {
            Q_EMIT notice(tooLargeText, true);
            co_return;
        }
        name = QFileInfo(filePath).fileName();
    }
    // The bytes decide the way taken: with some the document is uploaded, with none the entry
    // carries its link in file_url.
    const bool upload = !bytes.isEmpty();
    OrderedJson fields = OrderedJson::object();
    fields.set(QStringLiteral("document_type"), OrderedJson(type));
    // An upload without a title takes the name of its file; an entry by link keeps the title as
    // typed, even when empty.
    fields.set(QStringLiteral("title"), OrderedJson(upload && title.isEmpty() ? name : title));
    fields.set(QStringLiteral("reference_number"), OrderedJson(reference));
    if (!upload)
        fields.set(QStringLiteral("file_url"), OrderedJson(link));
    fields.set(QStringLiteral("notes"), OrderedJson(notes));
    // The change starts here, and eventsReadAfter waits for it. One of the two requests is made,
    // not both.
    QCoro::Task<bool> change = upload ? holder->uploadDocument(id, fields, bytes, name) : holder->addDocument(id, fields);
    QCoro::Task<bool> changing = eventsReadAfter(holder, id, std::move(change));
    const bool done = co_await std::move(changing);
    if (!self || orgId_ != id)
        co_return;
    if (done)
        Q_EMIT notice(upload ? QStringLiteral("Document uploade") : QStringLiteral("Document ajoute"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Ajout impossible")), true);
}

// Accepts three words, and a rejection only with a reason, so that whoever added the document can
// be told why. An incomplete call sends nothing.
void OrganizationDetailScreenState::documentAction(const QString &documentId, const QString &action,
                                                   const QString &reason)
{
    if (documentId.isEmpty() || !holder_ || orgId_.isEmpty())
        return;
    if (action != u"delete" && action != u"verified" && action != u"rejected")
        return;
    if (action == u"rejected" && reason.trimmed().isEmpty())
        return;
    QCoro::Task<void> task = documentActionTask(documentId, action, reason.trimmed());
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::documentActionTask(QString documentId, QString action, QString reason)
{
    QPointer<OrganizationDetailScreenState> self(this);
    QPointer<OrganizationProvider> holder = holder_;
    const QString id = orgId_;
    OrderedJson body = OrderedJson::object();
    // The action word serves as the new status, which is why documentAction limits it to known
    // words. For a deletion the body is built but not sent.
    body.set(QStringLiteral("status"), OrderedJson(action));
    if (action == u"rejected")
        body.set(QStringLiteral("rejection_reason"), OrderedJson(reason));
    QCoro::Task<bool> change =
        action == u"delete" ? holder->deleteDocument(id, documentId) : holder->updateDocument(id, documentId, body);
    QCoro::Task<bool> changing = eventsReadAfter(holder, id, std::move(change));
    const bool done = co_await std::move(changing);
    // The page is tested before orgId_ is read, and a result for an organization that has been
    // left is not told.
    if (!self || orgId_ != id)
        co_return;
    if (done)
        Q_EMIT notice(QStringLiteral("Document mis a jour"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Action impossible")), true);
}

// Turns the address of a document into a full web address, or into an empty URL when it must not
// be opened. A bare path is placed under the base.
QUrl OrganizationDetailScreenState::documentUrl(const QString &address, const QString &base)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    // An address of another scheme (javascript:, file:) is not a path
    // under the service: it never opens.
    const QString ownScheme = QUrl(trimmed).scheme().toLower();
    if (!ownScheme.isEmpty() && ownScheme != u"http" && ownScheme != u"https")
        return {};
    QString full = trimmed;
    // A slash is added only when the path has none in front, so "files/a.pdf" and "/files/a.pdf"
    // lead to the same address.
    if (!trimmed.startsWith(u"http"))
        full = base + (trimmed.startsWith(u'/') ? QString() : QStringLiteral("/")) + trimmed;
    // The strict mode refuses malformed characters; the default mode would try to repair them.
    const QUrl url(full, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The complete address is checked again, as the base has been joined to it since the first
    // test. It needs a web scheme and a host.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

void OrganizationDetailScreenState::openDocument(const QString &address)
{
    // The running application knows the address its client really uses; the constant serves when
    // there is no application.
    const QString base = WalletApp::current() ? WalletApp::current()->client().baseUrl() : AppConstants::apiBaseUrl();
    const QUrl url = documentUrl(address, base);
    // An address that documentUrl turned down ends here without a signal. The page itself opens
    // nothing: it asks through openExternally.
    if (!url.isEmpty())
        Q_EMIT openExternally(url);
}

// ---- publication

QVariantMap OrganizationDetailScreenState::publicationSettings() const
{
    // An organization that is not loaded gives an empty map, which differs from one whose settings
    // are all blank.
    const std::optional<OrderedJson> org = organization();
    if (!org)
        return {};
    return QVariantMap{
        {"can_receive_payments", truthy(*org, u"can_receive_payments", false)},
        {"is_public_institution", truthy(*org, u"is_public_institution", false)},
        {"contact_email", textOf(*org, u"contact_email")},
        {"contact_phone", textOf(*org, u"contact_phone")},
        {"website_url", textOf(*org, u"website_url")},
        {"logo_url", textOf(*org, u"logo_url")},
    };
}

// Refused while busy_ is set, so two updates do not overlap.
void OrganizationDetailScreenState::savePublication(const QVariantMap &settings)
{
    if (busy_ || !hasOrganization())
        return;
    // Both flags are sent on each save; a key missing from the settings is sent as false.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("can_receive_payments"), OrderedJson(settings.value(QStringLiteral("can_receive_payments")).toBool()));
    body.set(QStringLiteral("is_public_institution"), OrderedJson(settings.value(QStringLiteral("is_public_institution")).toBool()));
    // The contact texts are trimmed but kept when empty, which is how a cleared field reaches the
    // service.
    for (const char *key : {"contact_email", "contact_phone", "website_url", "logo_url"})
        body.set(QString::fromLatin1(key), OrderedJson(formText(settings, key)));
    // The body is moved into the coroutine, which owns it from then on.
    QCoro::Task<void> task = publicationTask(std::move(body));
    Q_UNUSED(task);
}

QCoro::Task<void> OrganizationDetailScreenState::publicationTask(OrderedJson body)
{
    // Kept to recognise, after the wait, whether the answer still concerns the open organization.
    const QString id = orgId_;
    QCoro::Task<std::optional<bool>> sending = sendUpdate(id, std::move(body));
    const std::optional<bool> saved = co_await std::move(sending);
    // The result has three cases: no value ends without a notice, true tells the success, and
    // false tells the holder's error or the default text.
    if (!saved || orgId_ != id)
        co_return;
    if (*saved)
        Q_EMIT notice(QStringLiteral("Parametres mis a jour"), false);
    else
        Q_EMIT notice(fallback(QStringLiteral("Mise a jour impossible")), true);
}
