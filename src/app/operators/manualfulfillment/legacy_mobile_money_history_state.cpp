/*
 * Lists mobile money requests under two filters and turns their JSON rows into maps for QML. A
 * filter setter stores its word, then load() reloads the inherited list with a loader bound to
 * both filters; rows() and summary() rebuild their cards at each read. Cards are known by a key
 * made of their position, which toggle() and showProof() take back. The proof viewer has its own
 * state: showProof() starts readProof() under a new proofGeneration_, and closing or starting
 * another read makes the earlier result count for nothing.
 */
#include "legacy_mobile_money_history_state.h"

#include "operators/admin/admin_document_picture.h"
#include "operators/admin/admin_labels.h"
#include "operators/admin/admin_provider.h"
#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "client/core/identifiers.h"
#include "foundation/shell/wallet_app.h"

#include <QVariantMap>

using AdminLabels::textOf;

namespace {


// Any other type, a missing one included, is shown as a deposit by the callers.
bool withdrawal(const OrderedJson &row)
{
    return textOf(row, "operation_type") == u"withdrawal";
}

QVariantMap detail(const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// The user: the e-mail, else the phone, else "-".
QString userOf(const OrderedJson &row)
{
    QString user = textOf(row, "user_email");
    if (user.isEmpty())
        user = textOf(row, "user_phone");
    return user.isEmpty() ? QStringLiteral("-") : user;
}

} // namespace

LegacyMobileMoneyHistoryState::LegacyMobileMoneyHistoryState(QObject *parent)
    : LegacyMobileMoneyHistoryState(appAdmin(), appAuth(), WalletApp::current() ? &WalletApp::current()->client() : nullptr,
                                    parent)
{
}

LegacyMobileMoneyHistoryState::LegacyMobileMoneyHistoryState(AdminProvider *admin, AuthProvider *auth, HttpClient *client,
                                                             QObject *parent)
    : AdminListScreen(admin, auth, parent)
    , client_(client)
{
}

LegacyMobileMoneyHistoryState::~LegacyMobileMoneyHistoryState() = default;

// An unknown or empty status falls through to "À vérifier", so a row is never left without a
// label. statusTone() has the same cases and must stay in step: "rejected" gives "Rejetée" here
// and "danger" there.
QString LegacyMobileMoneyHistoryState::statusLabel(const QString &status)
{
    if (status == u"approved")
        return QStringLiteral("Validée");
    if (status == u"rejected")
        return QStringLiteral("Rejetée");
    return QStringLiteral("À vérifier");
}

QString LegacyMobileMoneyHistoryState::statusTone(const QString &status)
{
    if (status == u"approved")
        return QStringLiteral("success");
    if (status == u"rejected")
        return QStringLiteral("danger");
    return QStringLiteral("warning");
}

// The double serves the displayed text alone; no sum is computed from it here. A value of 12.5 in
// "USD" gives "12.50 USD".
QString LegacyMobileMoneyHistoryState::amountText(const OrderedJson &value, const QString &currency)
{
    return QString::number(moneyToDouble(value), 'f', 2) + u' ' + currency;
}

// Besides filling the selector, these words are the ones setOperationType() checks against, so a
// new filter value has to be added here first.
QVariantList LegacyMobileMoneyHistoryState::operationTypes() const
{
    return wordOptions({{"all", "Toutes"}, {"deposit", "Dépôts"}, {"withdrawal", "Retraits"}});
}

QVariantList LegacyMobileMoneyHistoryState::statuses() const
{
    return wordOptions({{"pending_review", "À vérifier"}, {"approved", "Validées"}, {"rejected", "Rejetées"}, {"all", "Tous statuts"}});
}

void LegacyMobileMoneyHistoryState::setOperationType(const QString &word)
{
    // A word that is not offered, or is already set, returns with no signal and no new request.
    if (!offers(operationTypes(), word) || word == operationType_)
        return;
    // Stored before load(), because loadRequests() copies the members as they are when it starts.
    operationType_ = word;
    Q_EMIT changed();
    load();
}

void LegacyMobileMoneyHistoryState::setStatus(const QString &word)
{
    if (!offers(statuses(), word) || word == status_)
        return;
    status_ = word;
    Q_EMIT changed();
    load();
}

QVariantList LegacyMobileMoneyHistoryState::summary() const
{
    QVariantList list;
    // One card for each summary row: an approved withdrawal with gross_amount 100 and fees 2 in
    // USD reads "Retraits · Validée", "Montant 100.00 USD", "Frais 2.00 USD".
    for (const OrderedJson &row : answerRows(u"summary")) {
        const QString currency = textOf(row, "currency");
        list.append(QVariantMap{
            {QStringLiteral("title"), (withdrawal(row) ? QStringLiteral("Retraits") : QStringLiteral("Dépôts")) + QStringLiteral(" · ")
                                          + statusLabel(textOf(row, "status"))},
            {QStringLiteral("amount"), QStringLiteral("Montant ") + amountText(row.value(u"gross_amount"), currency)},
            {QStringLiteral("fees"), QStringLiteral("Frais ") + amountText(row.value(u"fees"), currency)},
        });
    }
    return list;
}

QVariantList LegacyMobileMoneyHistoryState::rows() const
{
    QVariantList list;
    int index = 0;
    for (const OrderedJson &row : this->list()->items()) {
        // The key is the zero-based position in the list's items, so the first card is
        // "mm-request-0". showProof() indexes the same items with it: numbering and order must
        // match in both places.
        const QString key = QStringLiteral("mm-request-") + QString::number(index++);
        const QString currency = textOf(row, "currency");
        const QString status = textOf(row, "status");
        QString provider = textOf(row, "provider_label");
        if (provider.isEmpty())
            provider = QStringLiteral("Mobile Money");
        QString code = textOf(row, "transfer_code");
        if (code.isEmpty())
            code = QStringLiteral("Sans code");
        QVariantList details{detail(QStringLiteral("Utilisateur"), userOf(row)),
                             detail(QStringLiteral("Opérateur et contact"), provider + QStringLiteral(" · ") + textOf(row, "contact_phone")),
                             detail(QStringLiteral("Code de transfert"), code),
                             detail(QStringLiteral("Frais"), amountText(row.value(u"fee_amount"), currency))};
        // The service gives both totals and nothing is added up here: a withdrawal shows
        // total_amount as the debit, a deposit net_amount as the credit.
        if (withdrawal(row))
            details.append(detail(QStringLiteral("Débit total"), amountText(row.value(u"total_amount"), currency)));
        else
            details.append(detail(QStringLiteral("Crédit net"), amountText(row.value(u"net_amount"), currency)));
        if (!textOf(row, "created_at").isEmpty())
            details.append(detail(QStringLiteral("Date"), textOf(row, "created_at")));
        if (!textOf(row, "user_notes").isEmpty())
            details.append(detail(QStringLiteral("Note de l’utilisateur"), textOf(row, "user_notes")));
        list.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("title"), withdrawal(row) ? QStringLiteral("Retrait Mobile Money") : QStringLiteral("Dépôt Mobile Money")},
            {QStringLiteral("amount"), amountText(row.value(u"amount"), currency)},
            {QStringLiteral("statusLabel"), statusLabel(status)},
            {QStringLiteral("statusTone"), statusTone(status)},
            {QStringLiteral("user"), userOf(row)},
            {QStringLiteral("details"), details},
            {QStringLiteral("proofShown"), !textOf(row, "proof_path").isEmpty()},
            {QStringLiteral("expanded"), expanded_.contains(key)}});
    }
    return list;
}




// Without an admin provider the list is left as it is.
QCoro::Task<void> LegacyMobileMoneyHistoryState::loadRequests()
{
    if (!admin_)
        co_return;
    // Copied into the loader, so that each page it fetches uses the filters of this reload, even
    // if the properties change in between.
    const QString type = operationType_;
    const QString status = status_;
    // The loader can be called after the provider is gone; the guarded pointer then turns the call
    // into a session-ended error instead of a dangling access.
    QPointer<AdminProvider> holder = admin_;
    AdminPageController::Loader loader = [holder, type, status](qint64 offset, qint64 limit) -> QCoro::Task<OrderedJson> {
        if (!holder)
            throw std::logic_error(AdminProvider::sessionEndedText.toStdString());
        // "all" as operation type is expressed by leaving the filter unset. With "deposit" and
        // "all" chosen, the page is read with operationType "deposit" and status "all".
        AdminPageFilters filters;
        if (type != u"all")
            filters.operationType = type;
        // The status goes in every case, "all" included.
        filters.status = status;
        return holder->readPage(QStringLiteral("requests"), limit, offset, filters);
    };
    // Each pair of filters has its own key, "all|pending_review" with the initial values.
    const QString queryKey = type + u'|' + status;
    co_await list()->reload(QStringLiteral("requests"), std::move(loader), queryKey);
}

void LegacyMobileMoneyHistoryState::load()
{
    loadRequests();
}

// Open cards are remembered here and not in the maps, since rows() builds those anew each time.
void LegacyMobileMoneyHistoryState::toggle(const QString &key)
{
    if (expanded_.contains(key))
        expanded_.remove(key);
    else
        expanded_.insert(key);
    Q_EMIT changed();
}

void LegacyMobileMoneyHistoryState::showProof(const QString &key)
{
    // The prefix is 11 characters long, so "mm-request-3" gives 3; a key without the prefix gives
    // -1 and is refused below.
    const qsizetype index = key.startsWith(u"mm-request-") ? key.mid(11).toLongLong() : -1;
    // The upper bound matters because the list may have become shorter since the card was drawn.
    if (index < 0 || index >= list()->count() || !client_)
        return;
    const QString path = textOf(list()->items().at(index), "proof_path");
    if (path.isEmpty())
        return;
    // All the viewer's state is set before readProof() is called: a QCoro task runs at once up to
    // its first wait, and readProof() gives up if proofOpen_ is false. Clearing the image keeps
    // the previous capture from showing while the new one loads.
    proofOpen_ = true;
    proofLoading_ = true;
    proofFailed_ = false;
    proofImage_ = QImage();
    Q_EMIT changed();
    // Dropping the task does not stop the coroutine; the raised generation is what separates this
    // read from earlier ones.
    QCoro::Task<void> reading = readProof(path, ++proofGeneration_);
    Q_UNUSED(reading);
}

// Reads the capture from the service itself (an address of another origin
// is never fetched, nor followed to one), at most `maxProofBytes`, and
// decodes it within the preview's bound of pixels.
QCoro::Task<void> LegacyMobileMoneyHistoryState::readProof(QString path, quint64 generation)
{
    QPointer<LegacyMobileMoneyHistoryState> self(this);
    // Taken before the wait, to be compared with the viewer after it.
    const AdminViewerKey key = captureKeys();
    QImage image;
    try {
        QCoro::Task<QImage> reading = AdminDocumentPicture::read(*client_, path, maxProofBytes);
        image = co_await std::move(reading);
    } catch (...) {
        // A failed read becomes a null image, so it ends in the same failure state as an empty
        // result.
        image = QImage();
    }
    // A closed viewer or a newer read now owns the flags, so an outdated read leaves without
    // touching them or emitting. self comes first because the other tests read members.
    if (!self || generation != proofGeneration_ || !proofOpen_)
        co_return;
    proofLoading_ = false;
    // A viewer change meanwhile shows nothing of it.
    if (stillCurrent(key) && !image.isNull())
        proofImage_ = image;
    else
        proofFailed_ = true;
    Q_EMIT changed();
}

void LegacyMobileMoneyHistoryState::closeProof()
{
    if (!proofOpen_)
        return;
    // The running read is not cancelled, only outdated. Opened as 3, closed as 4 and reopened as
    // 5, the viewer ignores what read 3 brings, though proofOpen_ is true again.
    ++proofGeneration_;
    proofOpen_ = false;
    proofLoading_ = false;
    proofFailed_ = false;
    // Releases the decoded picture instead of holding it until the next capture.
    proofImage_ = QImage();
    Q_EMIT changed();
}
