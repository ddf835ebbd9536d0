/*
 * Loads the queue of structures awaiting a decision as soon as it is built, and turns the stored
 * records into cards and a file sheet on demand. approve() and reject() share one guard and one
 * coroutine, decide(), which marks the structure, awaits the write, puts the outcome in the dialog
 * and reads the queue again unless the write was refused. The coroutines report back through
 * changed(), after checking that the screen still exists.
 */
#include "root_agencies_pending_screen_state.h"

#include "client/outcomes/write_outcome.h"
#include "operators/root/workspace/root_provider.h"
#include "root_network_values.h"
#include "foundation/shell/exact_money.h"

#include <QPointer>

using namespace RootNetworkValues;

namespace {

// The amount of the file with its currency, as the app's money texts
// write it (0 when missing).
QString rawAmount(const OrderedJson &record, QStringView amountKey, QStringView currencyKey)
{
    // A missing amount and a null one both become "0". The currency gets no such substitute here.
    const OrderedJson *amount = record.find(amountKey);
    const QString figure = amount && !amount->isNull() ? text(*amount) : QStringLiteral("0");
    const QString currency = text(record.value(currencyKey));
    return financialMoneyText(figure, currency);
}

QString nameOf(const OrderedJson &record)
{
    const OrderedJson *name = record.find(u"agency_name");
    return name && !name->isNull() ? text(*name) : QStringLiteral("Structure");
}

// The e-mail when present (even empty), else the phone, else "Non renseigné".
QString ownerOf(const OrderedJson &record)
{
    for (const char16_t *key : {u"owner_email", u"owner_phone"}) {
        const OrderedJson *value = record.find(key);
        if (value && !value->isNull())
            return text(*value);
    }
    return QStringLiteral("Non renseigné");
}

} // namespace

RootAgenciesPendingScreenState::RootAgenciesPendingScreenState(QObject *parent)
    : QObject(parent)
{
    // The first read starts here, which is why loading_ begins as true. load() never sets it back
    // to true, so a later refresh keeps the present cards on show until its answer arrives.
    refresh();
}

RootAgenciesPendingScreenState::~RootAgenciesPendingScreenState() = default;

QVariantList RootAgenciesPendingScreenState::cards() const
{
    QVariantList list;
    for (const OrderedJson &s : structures_) {
        const OrderedJson *id = s.find(u"agency_id");
        // A record whose id is not a string still gets a card, but with an empty id, which
        // approve() and reject() turn away.
        const QString agencyId = id && id->isString() ? id->toString() : QString();
        list.append(QVariantMap{{"agencyId", agencyId},
                                {"name", nameOf(s)},
                                {"owner", ownerOf(s)},
                                // An agency by its own sign, a cash point by its shop.
                                {"icon", RootNetworkValues::isAgency(s) ? QStringLiteral("business") : QStringLiteral("storefront")},
                                {"deciding", deciding_.contains(agencyId)}});
    }
    return list;
}

void RootAgenciesPendingScreenState::refresh()
{
    // A QCoro task starts running at once and goes on after its Task object is dropped, so the
    // caller does not wait for the answer.
    QCoro::Task<void> running = load();
    Q_UNUSED(running);
}

QCoro::Task<void> RootAgenciesPendingScreenState::load()
{
    // The screen can be destroyed while the read is awaited. The pointer is then null, and the
    // coroutine must leave before it touches a member.
    QPointer<RootAgenciesPendingScreenState> self(this);
    RootProvider *root = RootProvider::current();
    OrderedJson answer = OrderedJson::object();
    if (root) {
        try {
            QCoro::Task<OrderedJson> read = root->listPendingAgencies();
            answer = co_await std::move(read);
        } catch (...) {
            // A read that threw is treated like a missing provider: the answer is an empty object,
            // and what is stored below replaces the former queue instead of keeping it.
            answer = OrderedJson::object();
        }
    }
    if (!self)
        co_return;
    structures_ = objects(answer.value(u"agencies"));
    total_ = integer(answer.value(u"total"));
    loading_ = false;
    Q_EMIT changed();
}

void RootAgenciesPendingScreenState::approve(const QString &agencyId)
{
    // deciding_ is shared with reject(), so a structure whose approval is still running cannot be
    // rejected meanwhile, nor the reverse. Other structures stay open to decisions.
    if (agencyId.isEmpty() || deciding_.contains(agencyId))
        return;
    QCoro::Task<void> running = decide(agencyId, true);
    Q_UNUSED(running);
}

void RootAgenciesPendingScreenState::reject(const QString &agencyId)
{
    if (agencyId.isEmpty() || deciding_.contains(agencyId))
        return;
    QCoro::Task<void> running = decide(agencyId, false);
    Q_UNUSED(running);
}

// agencyId is taken by value because the coroutine goes on after the caller's string may be gone.
QCoro::Task<void> RootAgenciesPendingScreenState::decide(QString agencyId, bool approval)
{
    QPointer<RootAgenciesPendingScreenState> self(this);
    RootProvider *root = RootProvider::current();
    // Must come before the await: the mark is what stops a second click while the write is under
    // way.
    deciding_.insert(agencyId);
    Q_EMIT changed();
    // Stays as the outcome when there is no root provider, so the user still gets a dialog.
    WriteOutcome outcome = WriteOutcome::refused(QStringLiteral("Erreur"));
    if (root) {
        QCoro::Task<WriteOutcome> write = approval ? root->approveAgency(agencyId) : root->rejectAgency(agencyId);
        outcome = co_await std::move(write);
    }
    if (!self)
        co_return;
    deciding_.remove(agencyId);
    // The tests run from applied, split by the kind of decision, through held and not confirmed to
    // a last branch for the rest. Held and not confirmed outcomes show their own text under a
    // warning tone. In the last branch an empty text or the standard refusal text becomes
    // "Erreur", while a more precise reason is shown as it is.
    if (outcome.isApplied() && approval)
        dialog_ = {{"title", "Validation terminée"},
                   {"message", "Dossier approuvé. L’activation attend la confirmation du propriétaire."},
                   {"icon", "check_circle"},
                   {"tone", "success"}};
    else if (outcome.isApplied())
        dialog_ = {{"title", "Rejet enregistré"}, {"message", "La structure a été rejetée."}, {"icon", "block"}, {"tone", "warning"}};
    else if (outcome.isHeld())
        dialog_ = {{"title", "Demande enregistrée"}, {"message", outcome.text()}, {"icon", "hourglass_empty"}, {"tone", "warning"}};
    else if (outcome.isNotConfirmed())
        dialog_ = {{"title", "Résultat à vérifier"}, {"message", outcome.text()}, {"icon", "help_outline"}, {"tone", "warning"}};
    else
        dialog_ = {{"title", approval ? QStringLiteral("Validation impossible") : QStringLiteral("Rejet impossible")},
                   {"message", outcome.text().isEmpty() || outcome.text() == WriteOutcome::refusedText()
                                   ? QStringLiteral("Erreur")
                                   : outcome.text()},
                   {"icon", "error_outline"},
                   {"tone", "danger"}};
    // Emitted before the new read, so the dialog appears and the card is released without waiting
    // for the queue.
    Q_EMIT changed();
    // Anything the service may have recorded is read again.
    if (!outcome.isRefused())
        refresh();
}

void RootAgenciesPendingScreenState::closeDialog()
{
    if (dialog_.isEmpty())
        return;
    dialog_.clear();
    Q_EMIT changed();
}

// Works on the records already loaded and asks the service nothing. Once a new read has dropped
// the structure, its id gives an empty map.
QVariantMap RootAgenciesPendingScreenState::file(const QString &agencyId) const
{
    for (const OrderedJson &s : structures_) {
        const OrderedJson *id = s.find(u"agency_id");
        if (!id || !id->isString() || id->toString() != agencyId)
            continue;
        // The required capital and the opening fee are both written in capital_currency; only the
        // balance has a currency of its own.
        return {{"agencyId", agencyId},
                {"name", nameOf(s)},
                {"owner", QStringLiteral("Propriétaire : ") + ownerOf(s)},
                {"details", QVariantList{
                                QVariantMap{{"label", "Capital requis"},
                                            {"value", rawAmount(s, u"minimum_capital_amount", u"capital_currency")}},
                                QVariantMap{{"label", "Solde actuel"},
                                            {"value", rawAmount(s, u"current_balance", u"balance_currency")}},
                                QVariantMap{{"label", "Frais d’ouverture"},
                                            {"value", rawAmount(s, u"opening_fee_amount", u"capital_currency")}}}}};
    }
    return {};
}
