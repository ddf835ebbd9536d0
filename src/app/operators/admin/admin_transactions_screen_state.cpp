/*
 * Keeps three filter words and turns the answers of the admin provider into maps for QML. A setter
 * takes an offered word, stores it, signals and calls load(); loadOperations() freezes the three
 * words in a loader and hands it to the page controller behind list(), which asks for pages by
 * offset and limit. rows() and summary() build their lists anew on each read and store nothing.
 * The state of the cards is expanded_, the set of keys that toggle() flips and rows() looks up.
 */
#include "admin_transactions_screen_state.h"

#include "admin_labels.h"
#include "admin_provider.h"
#include "client/core/identifiers.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/formatter.h"

#include <QVariantMap>

using AdminLabels::textOf;

namespace {


// An amount of the list in the French form with its currency; a currency
// the formatter does not know keeps its code.
QString amountText(const OrderedJson &row, const char *key)
{
    const OrderedJson *value = row.find(QString::fromLatin1(key));
    // A row without this key counts as zero, so a missing fee_amount is shown as a fee of 0 in the
    // row's currency.
    const double amount = value ? moneyToDouble(*value) : 0.0;
    return Formatter::formatCurrencyAmount(textOf(row, "currency"), amount);
}

// `technical` marks a value shown as the service keeps it, in small print
// under the others, for the admin to quote to the support (an operation's
// id, the id of a user known only by it).
QVariantMap detail(const QString &label, const QString &value, bool technical = false)
{
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value},
                       {QStringLiteral("technical"), technical}};
}

} // namespace

AdminTransactionsScreenState::AdminTransactionsScreenState(QObject *parent)
    : AdminTransactionsScreenState(appAdmin(), appAuth(), parent)
{
}

AdminTransactionsScreenState::AdminTransactionsScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : AdminListScreen(admin, auth, parent)
{
}

AdminTransactionsScreenState::~AdminTransactionsScreenState() = default;

QString AdminTransactionsScreenState::statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("completed"), QStringLiteral("Terminé")}, {QStringLiteral("failed"), QStringLiteral("Échec")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé")},  {QStringLiteral("reversed"), QStringLiteral("Extourné")},
        {QStringLiteral("pending"), QStringLiteral("En attente")}, {QStringLiteral("initiated"), QStringLiteral("Initié")},
    };
    // A status without a label comes back unchanged; the "-" that rows() puts in place of an empty
    // status passes through this way.
    return labels.value(status, status);
}

QString AdminTransactionsScreenState::statusTone(const QString &status)
{
    if (status == u"completed")
        return QStringLiteral("success");
    if (status == u"failed" || status == u"cancelled" || status == u"reversed")
        return QStringLiteral("danger");
    if (status == u"pending" || status == u"initiated")
        return QStringLiteral("warning");
    // Reached by any status not named above, the "-" of rows() included, so a card has a tone even
    // for a word unknown here.
    return QStringLiteral("primary");
}

QString AdminTransactionsScreenState::typeLabel(const QString &type)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("deposit"), QStringLiteral("Dépôt")},
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
        {QStringLiteral("bank_withdrawal"), QStringLiteral("Retrait banque")},
        {QStringLiteral("agency_transfer"), QStringLiteral("Transfert agence")},
        {QStringLiteral("transfer"), QStringLiteral("Transfert local")},
        {QStringLiteral("exchange"), QStringLiteral("Change")},
        {QStringLiteral("payment"), QStringLiteral("Paiement")},
    };
    // Any other kind by the shared French labels, never as the service
    // writes it.
    const auto known = labels.constFind(type);
    return known != labels.cend() ? *known : DisplayLabels::operationKind(type);
}

QVariantList AdminTransactionsScreenState::operationTypes() const
{
    return wordOptions({{"all", "Toutes"}, {"deposit", "Dépôt"}, {"withdrawal", "Retrait"}, {"transfer", "Transfert"},
                       {"agency_transfer", "Agence"}, {"bank_withdrawal", "Banque"}, {"exchange", "Change"},
                       {"payment", "Paiement"}});
}

QVariantList AdminTransactionsScreenState::statuses() const
{
    return wordOptions({{"all", "Tous statuts"}, {"initiated", "Initié"}, {"pending", "En attente"},
                       {"completed", "Terminé"}, {"failed", "Échec"}, {"cancelled", "Annulé"}});
}

QVariantList AdminTransactionsScreenState::currencies() const
{
    return wordOptions({{"all", "Toutes devises"}, {"USD", "USD"}, {"CDF", "CDF"}});
}

void AdminTransactionsScreenState::setOperationType(const QString &word)
{
    // A word that is not offered leaves the filter and the list untouched. An offered one is not
    // compared with the present value, so choosing the same word again reloads the list.
    if (!offers(operationTypes(), word))
        return;
    operationType_ = word;
    Q_EMIT changed();
    load();
}

void AdminTransactionsScreenState::setStatus(const QString &word)
{
    if (!offers(statuses(), word))
        return;
    // Stored before load(), because loadOperations() copies the three filter members as soon as it
    // starts.
    status_ = word;
    Q_EMIT changed();
    load();
}

void AdminTransactionsScreenState::setCurrency(const QString &word)
{
    if (!offers(currencies(), word))
        return;
    currency_ = word;
    Q_EMIT changed();
    load();
}

QVariantList AdminTransactionsScreenState::summary() const
{
    QVariantList list;
    for (const OrderedJson &row : answerRows(u"summary")) {
        const QString currency = textOf(row, "currency");
        // A row with currency "USD" and status "completed" gets the title "USD · Terminé"; both
        // amounts use the currency of their own row.
        list.append(QVariantMap{
            {QStringLiteral("title"), currency + QStringLiteral(" · ") + statusLabel(textOf(row, "status"))},
            {QStringLiteral("volume"), QStringLiteral("Volume ") + Formatter::formatCurrencyAmount(currency, moneyToDouble(row.value(u"volume")))},
            {QStringLiteral("fees"), QStringLiteral("Frais ") + Formatter::formatCurrencyAmount(currency, moneyToDouble(row.value(u"fees")))},
        });
    }
    return list;
}

QVariantList AdminTransactionsScreenState::rows() const
{
    QVariantList list;
    int index = 0;
    for (const OrderedJson &row : this->list()->items()) {
        QString reference = textOf(row, "operation_id");
        if (reference.isEmpty())
            reference = textOf(row, "transaction_id");
        // The key must stay the same from one read to the next, since toggle() keeps it in
        // expanded_. An id serves when the row has one; otherwise the position does, counted from
        // zero over all rows, so a third row without ids becomes "row-2". Rows that share an id
        // open and close together.
        const QString key = reference.isEmpty() ? QStringLiteral("row-") + QString::number(index) : reference;
        ++index;
        QString user = textOf(row, "user_email");
        if (user.isEmpty())
            user = textOf(row, "user_phone");
        const QString userId = textOf(row, "user_id");
        const bool userById = user.isEmpty() && !userId.isEmpty();
        // Known by its id only: the short reference a person reads; the whole
        // id among the details, in small print.
        if (userById)
            user = QStringLiteral("Utilisateur ") + DisplayLabels::shortReference(userId);
        if (user.isEmpty())
            user = QStringLiteral("-");
        const QString type = textOf(row, "operation_type");
        // Replaced before the label and tone lookups, so both work on the same word.
        const QString status = textOf(row, "status").isEmpty() ? QStringLiteral("-") : textOf(row, "status");
        QVariantList details = {detail(QStringLiteral("Utilisateur"), user),
                                detail(QStringLiteral("Frais"), amountText(row, "fee_amount"))};
        if (userById)
            details.append(detail(QStringLiteral("Identifiant de l’utilisateur"), userId, true));
        if (!textOf(row, "created_at").isEmpty())
            details.append(detail(QStringLiteral("Date"), AdminLabels::serviceDate(textOf(row, "created_at"))));
        // The operation by the reference a person reads (the service's own,
        // else a short one); its whole id below, in small print.
        QString readable = textOf(row, "reference");
        if (readable.isEmpty())
            readable = DisplayLabels::shortReference(reference);
        // A row with neither a reference nor an id gets no reference line when the short form is
        // empty too.
        if (!readable.isEmpty())
            details.append(detail(QStringLiteral("Référence"), readable));
        if (!reference.isEmpty())
            details.append(detail(QStringLiteral("Identifiant de l’opération"), reference, true));
        list.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("type"), type.isEmpty() ? QStringLiteral("-") : typeLabel(type)},
                                {QStringLiteral("amount"), amountText(row, "amount")},
                                {QStringLiteral("statusLabel"), statusLabel(status)},
                                {QStringLiteral("statusTone"), statusTone(status)},
                                {QStringLiteral("user"), user},
                                {QStringLiteral("userById"), userById},
                                {QStringLiteral("details"), details},
                                {QStringLiteral("expanded"), expanded_.contains(key)}});
    }
    return list;
}




QCoro::Task<void> AdminTransactionsScreenState::loadOperations()
{
    // Without an admin provider nothing is asked and the list stays as it was.
    if (!admin_)
        co_return;
    // The loader works on copies, so a page it fetches later still belongs to the query it was
    // made for, even if a filter has changed in between.
    const QString type = operationType_;
    const QString status = status_;
    const QString currency = currency_;
    QPointer<AdminProvider> holder = admin_;
    AdminPageController::Loader loader = [holder, type, status, currency](qint64 offset,
                                                                          qint64 limit) -> QCoro::Task<OrderedJson> {
        // The loader can be called after the provider is gone. It is a plain function that returns
        // a task, not a coroutine, so this exception leaves the call itself instead of being kept
        // in the task.
        if (!holder)
            throw std::logic_error(AdminProvider::sessionEndedText.toStdString());
        AdminPageFilters filters;
        if (type != u"all")
            filters.operationType = type;
        if (status != u"all")
            filters.status = status;
        if (currency != u"all")
            filters.currency = currency;
        return holder->readPage(QStringLiteral("transactions"), limit, offset, filters);
    };
    // Names the query by its three words: deposits completed in dollars give
    // "deposit|completed|USD", and no filter at all gives "all|all|all".
    const QString queryKey = type + u'|' + status + u'|' + currency;
    co_await list()->reload(QStringLiteral("transactions"), std::move(loader), queryKey);
}

void AdminTransactionsScreenState::load()
{
    // The returned task is dropped on purpose of fire and forget: a QCoro task starts at once and
    // runs on without its handle.
    loadOperations();
}

void AdminTransactionsScreenState::toggle(const QString &key)
{
    // The key is not checked against the rows. load() does not empty the set, so a card that comes
    // back under the same key after a reload is still open.
    if (expanded_.contains(key))
        expanded_.remove(key);
    else
        expanded_.insert(key);
    Q_EMIT changed();
}
