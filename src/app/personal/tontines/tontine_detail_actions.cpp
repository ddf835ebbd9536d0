// The sections of the tontine page and the handlers behind their buttons:
// the panel's life-cycle actions, the contribution and the payout, waiving
// and reopening a contribution, and the membership actions. Every handler
// runs as one flow of the page; after every wait it goes on only while the
// page is shown and the flow's session still holds, and it tells its
// outcome with the success text or the holder's error.

#include "tontine_detail_screen_state.h"

#include "client/json/ordered_json.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "platform/file_selector.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/wallet_app.h"
#include "client/records/record_readers.h"
#include "holder_money_step.h"
#include "tontine_provider.h"
#include "tontine_rules.h"
#include "tontine_sections.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <QJsonValue>

namespace {

using namespace TontineSections;

// Frees the page when the flow's coroutine ends, however it ends.
class FlowEnd
{
public:
    // The generation is the one beginFlow returned. The object is created after the early return
    // of a flow that did not start, so a press refused while another flow runs does not end that
    // other flow.
    FlowEnd(TontineDetailScreenState *page, qint64 generation) : page_(page), generation_(generation) {}
    // Runs on co_return and on an escaping exception alike. The page may have been deleted while
    // the coroutine was suspended; the QPointer is then null and nothing is called on it.
    ~FlowEnd()
    {
        if (page_)
            page_->endFlow(generation_);
    }
    // A copy would call endFlow a second time, and the earlier of the two calls would come while
    // the flow still runs.
    FlowEnd(const FlowEnd &) = delete;
    FlowEnd &operator=(const FlowEnd &) = delete;

private:
    QPointer<TontineDetailScreenState> page_;
    qint64 generation_;
};

// A sheet's result as the body sent: the keys of a request in the order
// the service reads them, any other key after them.
OrderedJson bodyOf(const QVariantMap &map)
{
    static const char *const order[] = {"request_type", "amount",      "title",       "reason",
                                        "due_date",     "repayment_count", "target_user", "target_qr_payload",
                                        "approval_hours", "auto_approve"};
    OrderedJson body = OrderedJson::object();
    // Keys are taken out of this copy as they are written, so the second loop meets just the ones
    // the list does not name.
    QVariantMap rest = map;
    for (const char *key : order) {
        const QString name = QString::fromLatin1(key);
        // Presence decides, not content: a key with an empty value is still sent. A sheet giving
        // amount, note and request_type becomes request_type, amount, note.
        if (rest.contains(name))
            body.set(name, OrderedJson::fromQJson(QJsonValue::fromVariant(rest.take(name))));
    }
    // QVariantMap iterates in key order, which makes the order of the remaining keys stable from
    // one call to the next.
    for (auto it = rest.cbegin(); it != rest.cend(); ++it)
        body.set(it.key(), OrderedJson::fromQJson(QJsonValue::fromVariant(it.value())));
    return body;
}

// A missing id and an empty one both become nullopt, so the handlers can refuse a record without
// an id with a single test.
std::optional<QString> idOf(const QVariantMap &record, const char *key)
{
    const QString id = text(record, key);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QString moneyWithCurrency(const QVariantMap &record, const char *key)
{
    return TontineRules::money(record.value(QString::fromLatin1(key))) + u' ' + text(record, "currency");
}

} // namespace

QVariantList TontineDetailScreenState::wholeList(const char *key) const
{
    return list(QString::fromLatin1(key));
}

// Gives an empty map while no tontine is loaded. The fallbacks below are for a loaded record whose
// fields are missing, for instance a status that reads as empty and is shown as "open".
QVariantMap TontineDetailScreenState::summary() const
{
    const std::optional<QVariantMap> t = tontine();
    if (!t)
        return {};
    // The raw values are kept beside their texts to tell absent from empty. A type_label that is
    // absent or null shows "Tontine", while one present as an empty text stays empty. A
    // member_count of 0 shows "0", while an absent one shows nothing.
    const QVariant typeLabel = t->value(QStringLiteral("type_label"));
    const QVariant members = t->value(QStringLiteral("member_count"));
    return {
        {QStringLiteral("name"), title()},
        {QStringLiteral("status"), text(*t, "status").isEmpty() ? QStringLiteral("open") : text(*t, "status")},
        {QStringLiteral("typeLabel"), text(*t, "type_label").isEmpty() && (!typeLabel.isValid() || typeLabel.isNull())
                                          ? QStringLiteral("Tontine")
                                          : text(*t, "type_label")},
        {QStringLiteral("description"), text(*t, "description")},
        {QStringLiteral("contribution"), moneyWithCurrency(*t, "contribution_amount")},
        {QStringLiteral("members"), members.isValid() && !members.isNull() ? members.toString() : QString()},
        {QStringLiteral("collected"), moneyWithCurrency(*t, "total_collected")},
        {QStringLiteral("paidOut"), moneyWithCurrency(*t, "total_paid_out")},
        {QStringLiteral("cash"), TontineSections::cashFigures(*t).value(QStringLiteral("cash"))},
        {QStringLiteral("lent"), TontineSections::cashFigures(*t).value(QStringLiteral("lent"))},
        {QStringLiteral("loanLine"), TontineSections::cashFigures(*t).value(QStringLiteral("loanLine"))},
    };
}

QVariantList TontineDetailScreenState::movementRows() const
{
    return TontineSections::movementRows(wholeList("cash_movements"));
}

// Gathers what the button rules need from the loaded record and its lists. panelAction calls this
// again at each press, so the button shown and the press accepted follow the same rules.
QVariantList TontineDetailScreenState::panelButtons() const
{
    const std::optional<QVariantMap> t = tontine();
    if (!t)
        return {};
    PanelInputs in;
    in.manages = viewerManages();
    const QVariant member = t->value(QStringLiteral("is_member"));
    // Only a real boolean counts as membership: the text "true" or the number 1 leaves the viewer
    // a non-member. The is_mine tests of the request handlers read their field in the same strict
    // way.
    in.isMember = member.typeId() == QMetaType::Bool && member.toBool();
    in.myStatus = text(*t, "my_status");
    in.mayJoin = viewerMayJoin();
    in.status = text(*t, "status");
    // The panel needs to know just that one exists; panelAction calls openContribution and
    // readyCycle again to get the record itself.
    in.hasOpenContribution = openContribution(wholeList("contributions")).has_value();
    in.hasReadyCycle = readyCycle(wholeList("cycles")).has_value();
    return TontineSections::panelButtons(in);
}

QVariantList TontineDetailScreenState::cycleRows() const
{
    return TontineSections::cycleRows(wholeList("cycles"), viewerManages());
}

QVariantList TontineDetailScreenState::contributionRows() const
{
    return TontineSections::contributionRows(wholeList("contributions"), viewerManages());
}

QVariantList TontineDetailScreenState::payoutRows() const
{
    return TontineSections::payoutRows(wholeList("payouts"));
}

QVariantList TontineDetailScreenState::eventRows() const
{
    return TontineSections::eventRows(wholeList("events"));
}

QVariantList TontineDetailScreenState::memberRows() const
{
    return TontineSections::memberRows(wholeList("members"));
}

QVariantList TontineDetailScreenState::requestRows() const
{
    return TontineSections::requestRows(wholeList("requests"), wholeList("request_attachments"), viewerManages(),
                                        managerApproval());
}

QVariantList TontineDetailScreenState::attachmentRows() const
{
    return TontineSections::attachmentRows(wholeList("request_attachments"));
}

QVariantList TontineDetailScreenState::installmentRows() const
{
    return TontineSections::installmentRows(wholeList("loan_installments"));
}

QVariantList TontineDetailScreenState::voteRows() const
{
    return TontineSections::voteRows(wholeList("request_votes"));
}

QVariantList TontineDetailScreenState::bidRows() const
{
    return TontineSections::bidRows(wholeList("bids"), viewerManages());
}

bool TontineDetailScreenState::showBids() const
{
    const std::optional<QVariantMap> t = tontine();
    const QString type = t ? text(*t, "tontine_type") : QString();
    // A missing type counts as "rotating", so the bids stay hidden unless the record plainly says
    // "auction". createBid relies on this same test.
    return detailsVisible() && (type.isEmpty() ? QStringLiteral("rotating") : type) == u"auction";
}

// Opens the request sheet on the whole tontine record and sends what it returns. The ids are
// copied into the closure because it runs later, when the sheet has been filled in.
void TontineDetailScreenState::createRequest()
{
    if (!holder_ || !detailsVisible())
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    QCoro::Task<void> running = doSheetWrite(
        QStringLiteral("request"), tontine().value_or(QVariantMap()), true,
        [holder, id](OrderedJson body) { return holder->createRequest(id, std::move(body)); },
        QStringLiteral("Demande envoyee."));
    // A QCoro task starts running when it is called and carries on after its Task object is
    // destroyed, so dropping it here does not cancel the flow. The other handlers start their
    // flows the same way.
    Q_UNUSED(running);
}

// The manager's decision on a pending request, accepted only when approval belongs to the manager;
// voteRequest covers the other approval modes. The status is limited to the two words below, so no
// other one can be sent from here.
void TontineDetailScreenState::setRequestStatus(const QVariantMap &request, const QString &status)
{
    const std::optional<QString> requestId = idOf(request, "request_id");
    if (!holder_ || !requestId || !viewerManages() || !managerApproval() || text(request, "status") != u"pending"
        || (status != u"approved" && status != u"rejected"))
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString rid = *requestId;
    QCoro::Task<void> running = simpleAction([holder, id, rid, status] { return holder->updateRequestStatus(rid, status, id); },
                                             QStringLiteral("Demande mise a jour."));
    Q_UNUSED(running);
}

// The counterpart of setRequestStatus for a tontine whose requests are not decided by the manager.
// It does not ask for the managing role, and it takes the words "approve" and "reject", not the
// statuses "approved" and "rejected".
void TontineDetailScreenState::voteRequest(const QVariantMap &request, const QString &decision)
{
    const std::optional<QString> requestId = idOf(request, "request_id");
    if (!holder_ || !requestId || managerApproval() || text(request, "status") != u"pending"
        || (decision != u"approve" && decision != u"reject"))
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString rid = *requestId;
    QCoro::Task<void> running = simpleAction([holder, id, rid, decision] { return holder->voteRequest(decision, rid, id); },
                                             QStringLiteral("Decision enregistree."));
    Q_UNUSED(running);
}

// Just an approved request can be paid: a pending one still waits for its decision. The review,
// the PIN and the check of the cash follow in doPayRequest.
void TontineDetailScreenState::payRequest(const QVariantMap &request)
{
    const std::optional<QString> requestId = idOf(request, "request_id");
    if (!holder_ || !requestId || !viewerManages() || text(request, "status") != u"approved")
        return;
    QCoro::Task<void> running = doPayRequest(request);
    Q_UNUSED(running);
}

// Repays a loan that was paid out, for the borrower or for a manager. It shares the amount loop of
// doAmountWrite with the contributions, so a refused amount comes back in the sheet for
// correction.
void TontineDetailScreenState::repayRequest(const QVariantMap &request)
{
    const std::optional<QString> requestId = idOf(request, "request_id");
    const QVariant mine = request.value(QStringLiteral("is_mine"));
    const bool own = mine.typeId() == QMetaType::Bool && mine.toBool();
    if (!holder_ || !requestId || text(request, "request_type") != u"loan" || text(request, "status") != u"disbursed"
        || !(own || viewerManages()))
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString rid = *requestId;
    // Read now, from the record the user pressed; it becomes the highest amount that
    // contributionStep allows.
    const QString due = text(request, "remaining_repayment");
    QCoro::Task<void> running = doAmountWrite(
        QStringLiteral("repay"), request,
        [holder, id, rid](QString amount, QString pin, QVariantMap) {
            return holder->repayRequest(std::move(amount), std::move(pin), rid, id);
        },
        [this, due](QString amount) {
            // A repayment is money going into the tontine's cash, hence the contribution step with
            // its own title, limit text and PIN title.
            MoneyStep step = contributionStep(QStringLiteral("Vérifier le remboursement"), amount, due,
                                              QStringLiteral("Le montant dépasse le reste à rembourser"));
            step.pinTitle = QStringLiteral("PIN remboursement");
            return step;
        });
    Q_UNUSED(running);
}

// Open to the request's own author and to a manager, whatever the status of the request.
void TontineDetailScreenState::uploadRequestAttachment(const QVariantMap &request)
{
    const std::optional<QString> requestId = idOf(request, "request_id");
    const QVariant mine = request.value(QStringLiteral("is_mine"));
    const bool own = mine.typeId() == QMetaType::Bool && mine.toBool();
    if (!holder_ || !requestId || !(own || viewerManages()))
        return;
    QCoro::Task<void> running = doUpload(*requestId);
    Q_UNUSED(running);
}

void TontineDetailScreenState::openAttachment(const QVariantMap &attachment)
{
    if (!holder_ || !idOf(attachment, "attachment_id"))
        return;
    QCoro::Task<void> running = doOpenAttachment(attachment);
    Q_UNUSED(running);
}

// The id is taken by value: the coroutine outlives the handler that called it, and a reference to
// the handler's local would dangle after the first wait.
QCoro::Task<void> TontineDetailScreenState::doUpload(QString requestId)
{
    WalletApp *app = WalletApp::current();
    const QPointer<FileSelector> files = app ? app->fileSelector() : nullptr;
    const std::optional<qint64> g = beginFlow();
    if (!g || !files)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    // Tells a failure before the upload from one during it. Before, the page itself has to say
    // that the file could not be read; after, the holder's outcome is what gets told.
    bool sent = false;
    try {
        FileSelectorRequest asked;
        asked.title = QStringLiteral("Ajouter un justificatif");
        asked.nameFilters = QStringList{QStringLiteral("Justificatifs (*.jpg *.jpeg *.png *.webp *.pdf)")};
        QCoro::Task<QString> opening = files->openFile(asked);
        const QString path = co_await std::move(opening);
        // An empty path means the user chose no file, which ends the flow without a message. The
        // page, the session and the holder are all tested again because any of them may have
        // changed while the file dialog was open.
        if (!self || path.isEmpty() || !flowHolds(*g) || !holder_)
            co_return;
        // Read one byte past the limit: a larger file is refused unread.
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(maxProofBytes + 1);
        // A file of exactly maxProofBytes passes, since the extra byte comes back only from a
        // longer one.
        if (bytes.size() > maxProofBytes) {
            Q_EMIT notice(QStringLiteral("Justificatif trop lourd. Maximum 8 Mo."), true);
            co_return;
        }
        // A file that did not open also ends here, because its bytes stay empty. The kind is
        // judged from the content read, so renaming a file to .pdf is not enough.
        if (bytes.isEmpty() || file.error() != QFileDevice::NoError || proofKind(bytes).isEmpty()) {
            Q_EMIT notice(QStringLiteral("Fichier illisible."), true);
            co_return;
        }
        const QString name = plainFileName(QFileInfo(path).fileName());
        const QString id = tontineId_;
        // Must be set before the call: the holder's function may throw before it returns a task,
        // and that failure already belongs to the upload.
        sent = true;
        QCoro::Task<bool> sending = holder_->uploadRequestAttachment(bytes, name, requestId, id);
        co_await std::move(sending);
    } catch (...) {
        // The holder's outcome says what the write did.
    }
    // Reached with sent still false only through the catch, as the other early ends have returned.
    // The flow is tested again so that the message is not shown to another user.
    if (self && !sent && flowHolds(*g)) {
        Q_EMIT notice(QStringLiteral("Fichier illisible."), true);
        co_return;
    }
    if (self)
        tell(*g, QStringLiteral("Justificatif ajoute."));
}

// Loads the attachment, then takes one of two ways: an image opens in the preview, a PDF is
// written to a file the user chooses. A failure on the way ends in one common text, except when
// the holder gives no bytes, where its own error is preferred.
QCoro::Task<void> TontineDetailScreenState::doOpenAttachment(QVariantMap attachment)
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !holder_)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    const QString unreadable = QStringLiteral("Impossible d’ouvrir ce justificatif. Réessayez.");
    try {
        const QString id = tontineId_;
        const QString attachmentId = text(attachment, "attachment_id");
        const QString requestId = text(attachment, "request_id");
        QCoro::Task<std::optional<QByteArray>> loading = holder_->attachmentBytes(attachmentId, requestId, id);
        const std::optional<QByteArray> bytes = co_await std::move(loading);
        if (!self || !flowHolds(*g))
            co_return;
        // No bytes means the holder ended the read without a file; its error text is shown, or a
        // bare failure text when it left none.
        if (!bytes) {
            const QString error = errorText();
            Q_EMIT notice(error.isEmpty() ? QStringLiteral("Echec.") : error, true);
            co_return;
        }
        // The limit is applied before the bytes reach the preview or the disk.
        if (bytes->size() > maxProofDownloadBytes) {
            Q_EMIT notice(unreadable, true);
            co_return;
        }
        if (!isPdf(attachment)) {
            const qint64 generation = *g;
            const QPointer<TontineDetailScreenState> page = self;
            // The preview keeps a test it may run after this coroutine has returned. It therefore
            // captures a guarded pointer and the generation number, not the page or the flow
            // object.
            preview_->open(*bytes, [page, generation] { return page && page->flowHolds(generation); });
            co_return;
        }
        WalletApp *app = WalletApp::current();
        const QPointer<FileSelector> files = app ? app->fileSelector() : nullptr;
        // Thrown so that it joins the other failures in the catch below and is told with the same
        // text.
        if (!files)
            throw std::runtime_error("no file selector");
        FileSelectorRequest asked;
        asked.title = QStringLiteral("Enregistrer le justificatif PDF");
        asked.nameFilters = QStringList{QStringLiteral("PDF (*.pdf)")};
        asked.suggestedName = plainFileName(text(attachment, "original_name"));
        QCoro::Task<QString> choosing = files->saveFile(asked);
        const QString path = co_await std::move(choosing);
        // Cancelling the save dialog gives an empty path and ends the flow silently.
        if (!self || path.isEmpty() || !flowHolds(*g))
            co_return;
        // QSaveFile writes beside the target and replaces it on commit, so a failed or short write
        // leaves a file already at that path unchanged. A write of fewer bytes than asked counts
        // as a failure here.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
            throw std::runtime_error("proof not written");
        Q_EMIT notice(QStringLiteral("Justificatif enregistré."), false);
    } catch (...) {
        // Without this test a failure that arrives after a sign-out or a page change would be told
        // to whoever is looking now.
        if (self && flowHolds(*g))
            Q_EMIT notice(unreadable, true);
    }
}

// Opens the bid sheet on the cycle open to bidding. When there is none the sheet still opens, told
// through withRecord that it has no cycle to show.
void TontineDetailScreenState::createBid()
{
    if (!holder_ || !showBids())
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const std::optional<QVariantMap> cycle = biddingCycle(wholeList("cycles"));
    QCoro::Task<void> running = doSheetWrite(
        QStringLiteral("bid"), cycle.value_or(QVariantMap()), cycle.has_value(),
        [holder, id](OrderedJson body) {
            // The cycle and the amount come from the sheet's answer, not from the cycle found
            // above. A value that is not a text gives no cycle or an empty amount, so nothing is
            // converted on the way to the holder.
            const OrderedJson cycleId = body.value(u"cycle_id");
            const OrderedJson amount = body.value(u"amount");
            const std::optional<QString> cycleText =
                cycleId.isString() ? std::optional<QString>(cycleId.toString()) : std::nullopt;
            const QString amountText = amount.isString() ? amount.toString() : QString();
            return holder->createBid(cycleText, amountText, id);
        },
        QStringLiteral("Enchere enregistree."));
    Q_UNUSED(running);
}

// Awards a bid, which a manager may do while that bid is still active. The cycle id travels with
// it but, unlike the bid id, is not required here.
void TontineDetailScreenState::resolveBid(const QVariantMap &bid)
{
    const std::optional<QString> bidId = idOf(bid, "bid_id");
    if (!holder_ || !bidId || !viewerManages() || text(bid, "status") != u"active")
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString bidText = *bidId;
    const QString cycleText = text(bid, "cycle_id");
    QCoro::Task<void> running = simpleAction([holder, id, bidText, cycleText] { return holder->resolveBid(bidText, cycleText, id); },
                                             QStringLiteral("Enchere attribuee."));
    Q_UNUSED(running);
}

// The last step of a write flow. When the session or the page has moved on, the outcome stays
// untold here; otherwise the success text is handed to feedback along with the duty of telling it.
void TontineDetailScreenState::tell(qint64 generation, const QString &successText)
{
    if (!flowHolds(generation))
        return;
    feedback(successText);
}

// Opens a sheet and waits for its answer. It gives the sheet's values, or nothing when the sheet
// was dismissed, another sheet is open, the page is gone or the flow no longer holds; callers
// treat all of these as a quiet end.
QCoro::Task<std::optional<QVariantMap>> TontineDetailScreenState::askSheet(qint64 generation, QString kind,
                                                                           QVariantMap record, bool withRecord)
{
    if (sheetOpen_ || !flowHolds(generation))
        co_return std::nullopt;
    const QPointer<TontineDetailScreenState> self(this);
    // The state is reset before the signal goes out, because a receiver may answer the sheet while
    // the signal is still being delivered.
    sheetOpen_ = true;
    sheetDone_ = false;
    sheetResult_.reset();
    // Gives each opening its own number, which lets dismissSheetOf recognise a close that belongs
    // to an earlier sheet.
    ++sheetSerial_;
    Q_EMIT sheetRequested(kind, record, withRecord);
    // When the answer came during the signal above, sheetFinished has already been emitted.
    // Waiting for it then would leave the flow suspended, so the wait is skipped.
    if (self && !sheetDone_)
        co_await qCoro(this, &TontineDetailScreenState::sheetFinished);
    if (!self)
        co_return std::nullopt;
    // The sheet is marked closed and its result taken before the flow is tested. If a changed
    // session returned first, sheetOpen_ would stay true and later calls would be refused.
    sheetOpen_ = false;
    std::optional<QVariantMap> result = sheetResult_;
    sheetResult_.reset();
    if (!flowHolds(generation))
        co_return std::nullopt;
    co_return result;
}

// The first answer wins. A sheet that sends its result and then reports its own closing calls
// dismissSheet second, and sheetDone_ keeps that call from erasing the result.
void TontineDetailScreenState::finishSheet(const QVariantMap &result)
{
    if (!sheetOpen_ || sheetDone_)
        return;
    // Both members must be set before the signal, as askSheet reads the result when it resumes.
    sheetDone_ = true;
    sheetResult_ = result;
    Q_EMIT sheetFinished();
}

// Ends the wait with no result, under the same first-answer rule as finishSheet.
void TontineDetailScreenState::dismissSheet()
{
    if (!sheetOpen_ || sheetDone_)
        return;
    sheetDone_ = true;
    sheetResult_.reset();
    Q_EMIT sheetFinished();
}

// If sheet 3 reports its closing late, when sheet 4 is already open, the numbers differ and sheet
// 4 stays open.
void TontineDetailScreenState::dismissSheetOf(int serial)
{
    if (serial == sheetSerial_)
        dismissSheet();
}

// Shows a sheet's own complaint as an error notice. The state of the sheet is not touched, so it
// stays open and the flow goes on waiting for an answer.
void TontineDetailScreenState::sheetRefused(const QString &message)
{
    Q_EMIT notice(message, true);
}

// Routes a press of the panel by its key. The buttons are computed afresh, so a press on a button
// drawn before the tontine changed does nothing if the action is no longer allowed.
void TontineDetailScreenState::panelAction(const QString &key)
{
    bool enabled = false;
    const QVariantList buttons = panelButtons();
    for (const QVariant &entry : buttons) {
        const QVariantMap b = entry.toMap();
        // A key that is not in the list leaves enabled false. An entry marked as a chip is for
        // display and is refused even when enabled.
        if (b.value(QStringLiteral("key")).toString() == key)
            enabled = b.value(QStringLiteral("enabled")).toBool() && !b.value(QStringLiteral("chip")).toBool();
    }
    if (!enabled || !holder_)
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    // Stays an empty task for an enabled key that no branch below handles; nothing runs in that
    // case.
    QCoro::Task<void> running;
    if (key == u"join")
        running = simpleAction([holder, id] { return holder->joinTontine(id); },
                               QStringLiteral("Demande envoyee au gestionnaire."));
    else if (key == u"pay")
        running = doPayContribution(openContribution(wholeList("contributions")));
    else if (key == u"qr")
        running = doShowQr();
    else if (key == u"member")
        running = doAddMember();
    else if (key == u"activate")
        running = doSheetWrite(QStringLiteral("activate"), tontine().value_or(QVariantMap()), true,
                               [holder, id](OrderedJson body) { return holder->activate(id, std::move(body)); },
                               QStringLiteral("Tontine activee."));
    else if (key == u"payout")
        running = doPayout(readyCycle(wholeList("cycles")).value_or(QVariantMap()));
    else if (key == u"remind")
        running = simpleAction([holder, id] { return holder->remindMembers(id); }, QStringLiteral("Rappels envoyes."));
    else if (key == u"late")
        running = simpleAction([holder, id] { return holder->markLate(id); }, QStringLiteral("Retards traites."));
    else if (key == u"pause")
        running = simpleAction([holder, id] { return holder->pause(id); }, QStringLiteral("Tontine mise en pause."));
    else if (key == u"resume")
        running = simpleAction([holder, id] { return holder->resume(id); }, QStringLiteral("Tontine reprise."));
    else if (key == u"cancel")
        running = doCancel();
    Q_UNUSED(running);
}

// The button of one contribution row, where the panel's "pay" picks the contribution itself. Both
// go on in doPayContribution.
void TontineDetailScreenState::payContribution(const QVariantMap &contribution)
{
    if (!mayPay(contribution))
        return;
    QCoro::Task<void> running = doPayContribution(contribution);
    Q_UNUSED(running);
}

// Pays out one cycle from its row. The cycle must be "ready", and the same flow serves the panel's
// "payout" with the cycle that readyCycle finds.
void TontineDetailScreenState::payoutCycle(const QVariantMap &cycle)
{
    if (!viewerManages() || text(cycle, "status") != u"ready")
        return;
    QCoro::Task<void> running = doPayout(cycle);
    Q_UNUSED(running);
}

// Exempts a member from a contribution. mayWaive looks at the contribution and at the viewer's
// role together, so the role is not tested separately here.
void TontineDetailScreenState::waiveContribution(const QVariantMap &contribution)
{
    const std::optional<QString> contributionId = idOf(contribution, "contribution_id");
    if (!holder_ || !contributionId || !mayWaive(contribution, viewerManages()))
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString cid = *contributionId;
    QCoro::Task<void> running = simpleAction([holder, id, cid] { return holder->waiveContribution(id, cid); },
                                             QStringLiteral("Cotisation exoneree."));
    Q_UNUSED(running);
}

// Brings a contribution back into play, under the rule of mayReopen, and reports it with its own
// success text.
void TontineDetailScreenState::reopenContribution(const QVariantMap &contribution)
{
    const std::optional<QString> contributionId = idOf(contribution, "contribution_id");
    if (!holder_ || !contributionId || !mayReopen(contribution, viewerManages()))
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString cid = *contributionId;
    QCoro::Task<void> running = simpleAction([holder, id, cid] { return holder->reopenContribution(id, cid); },
                                             QStringLiteral("Cotisation reactivee."));
    Q_UNUSED(running);
}

void TontineDetailScreenState::addMember()
{
    if (!viewerManages())
        return;
    QCoro::Task<void> running = doAddMember();
    Q_UNUSED(running);
}

// Moves a member one place in the payout order. A step other than 1 or -1 is refused, and doMove
// decides whether the move is possible at that index.
void TontineDetailScreenState::moveMember(int index, int step)
{
    if (!viewerManages() || (step != 1 && step != -1))
        return;
    QCoro::Task<void> running = doMove(index, step);
    Q_UNUSED(running);
}

// Accepts three changes: pending to active, suspended to active, and active to suspended for a
// member who is not the owner. Anything else returns without a call, for example suspending a
// member who is still pending.
void TontineDetailScreenState::setMemberStatus(const QVariantMap &member, const QString &status)
{
    const std::optional<QString> memberId = idOf(member, "member_id");
    if (!holder_ || !memberId || !viewerManages())
        return;
    const QString now = text(member, "status");
    const bool owner = text(member, "role") == u"owner";
    QString successText;
    // The success text doubles as the mark of an accepted change: each branch that sets it goes on
    // to the write, and the last one returns.
    if (status == u"active" && now == u"pending")
        successText = QStringLiteral("Membre approuve.");
    else if (status == u"active" && now == u"suspended")
        successText = QStringLiteral("Membre reactive.");
    else if (status == u"suspended" && now == u"active" && !owner)
        successText = QStringLiteral("Membre suspendu.");
    else
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString mid = *memberId;
    const QVariantMap changes{{QStringLiteral("status"), status}};
    // The body holds the status alone. That key is not in the ordered list of bodyOf, so it is
    // written by its second loop.
    QCoro::Task<void> running = simpleAction([holder, id, mid, changes] { return holder->updateMember(id, mid, bodyOf(changes)); },
                                             successText);
    Q_UNUSED(running);
}

// The owner cannot be removed, whatever their status. Other members can be removed in any status
// by a manager.
void TontineDetailScreenState::removeMember(const QVariantMap &member)
{
    const std::optional<QString> memberId = idOf(member, "member_id");
    if (!holder_ || !memberId || !viewerManages() || text(member, "role") == u"owner")
        return;
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString mid = *memberId;
    QCoro::Task<void> running = simpleAction([holder, id, mid] { return holder->removeMember(id, mid); },
                                             QStringLiteral("Membre retiré."));
    Q_UNUSED(running);
}

// Pays a contribution through the amount loop. Without a contribution the sheet opens with no
// record, and the amount due is an empty text.
QCoro::Task<void> TontineDetailScreenState::doPayContribution(std::optional<QVariantMap> contribution)
{
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    const QString due = contribution ? text(*contribution, "remaining_amount") : QString();
    QCoro::Task<void> paying = doAmountWrite(
        QStringLiteral("contribution"), std::move(contribution),
        [holder, id](QString amount, QString pin, QVariantMap sheet) {
            // The cycle is read from the sheet's answer, while the amount due comes from the
            // contribution the flow started with. A missing cycle id goes to the holder as
            // nullopt.
            return holder->payContribution(idOf(sheet, "cycle_id"), std::move(amount), std::move(pin), id);
        },
        [this, due](QString amount) {
            MoneyStep step = contributionStep(QStringLiteral("Vérifier la cotisation"), amount, due,
                                              QStringLiteral("Le montant dépasse le reste à payer de la cotisation"));
            step.pinTitle = QStringLiteral("PIN cotisation");
            step.receiptTitle = QStringLiteral("Cotisation de tontine");
            return step;
        });
    co_await std::move(paying);
}

// Asks for an amount in a sheet, sends it as a money step, and asks again while the step is
// refused. The caller supplies the write (call) and the review with its limits (make). A refused
// 80 brings the sheet back with 80 typed and the reason beside it; another ending closes the loop.
QCoro::Task<void> TontineDetailScreenState::doAmountWrite(QString kind, std::optional<QVariantMap> record,
                                                          AmountCall call, AmountStep make)
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !holder_ || !call || !make)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    try {
        // Taken once before the loop, so each new asking shows the same record even if the tontine
        // was reloaded in between.
        const QVariantMap shown = record.value_or(QVariantMap());
        const bool withRecord = record.has_value();
        QString typed;
        QString told;
        QString toldElse;
        // Until the step ends otherwise than refused, or the sheet closes.
        for (;;) {
            // Handed to the sheet through members, which must be set before askSheet emits its
            // request. They are empty on the first pass and cleared once the sheet closes, so no
            // later sheet starts with an old amount or refusal.
            sheetAmount_ = typed;
            sheetRefusal_ = told;
            sheetNotice_ = toldElse;
            const std::optional<QVariantMap> result = co_await askSheet(*g, kind, shown, withRecord);
            if (!self)
                co_return;
            sheetAmount_.clear();
            sheetRefusal_.clear();
            sheetNotice_.clear();
            if (!result) {
                // Closed after a refusal the sheet told: it is not told
                // again on the page.
                if (outcomeInSheet_) {
                    // The order matters: the outcome is dismissed while the page has not yet been
                    // told to redraw, so the refusal does not appear on the page for a moment.
                    outcomeInSheet_ = false;
                    outcome_->dismiss();
                    Q_EMIT changed();
                }
                co_return;
            }
            // The typed text becomes an exact decimal text. One that is not a valid amount ends
            // the flow, since the sheet has already closed at this point.
            const std::optional<QString> amount = financialAmountInput(result->value(QStringLiteral("amount")).toString());
            if (!amount || !holder_)
                co_return;
            const std::optional<QVariantMap> t = tontine();
            // What the sheet shows again is formatted for its field and currency. The write keeps
            // using the exact text below.
            typed = amountForField(*amount, t ? text(*t, "currency") : QString());
            MoneyStep step = make(*amount);
            const QPointer<TontineProvider> holder = holder_;
            const QVariantMap sheet = *result;
            const QString exact = *amount;
            // The closure carries copies of the amount and the sheet's answer because it runs
            // later, once the PIN has been typed. The wrapper from HolderMoneyStep tests the
            // holder before calling it and reads the holder's last outcome afterwards.
            step.send = HolderMoneyStep::send(holder, [call, exact, sheet](QString pin) { return call(exact, std::move(pin), sheet); });
            // What the step tells while the sheet is asked again is the
            // sheet's; the page tells only how it ended otherwise.
            outcomeInSheet_ = true;
            Q_EMIT changed();
            QCoro::Task<MoneyStepOutcome::Result> running = runStep(*g, std::move(step));
            const MoneyStepOutcome::Result ended = co_await std::move(running);
            if (!self)
                co_return;
            // An applied, unconfirmed or abandoned step ends here, and the flag goes back so the
            // page itself tells the outcome. A refused step also ends when the session has
            // changed, as the sheet must not reopen for someone else.
            if (ended != MoneyStepOutcome::Result::Refused || !flowHolds(*g)) {
                outcomeInSheet_ = false;
                Q_EMIT changed();
                co_return;
            }
            // Refused, before or after the PIN: the sheet again, with the
            // amount typed; a refusal of the amount is told under its field,
            // any other beside the sheet's button (told once, in the sheet).
            told = outcome_->amountText();
            toldElse = told.isEmpty() ? outcome_->text() : QString();
        }
    } catch (...) {
        // Left set, this flag would keep later outcomes off the page, so it is reset even when
        // nothing can be told any more.
        if (self)
            outcomeInSheet_ = false;
        // Nothing the step told: what went wrong before it sent.
        if (self && flowHolds(*g))
            Q_EMIT notice(errorText().isEmpty() ? QStringLiteral("Echec.") : errorText(), true);
    }
}

// The common end of the money flows: it requires a PIN, ties the step to this flow, runs it, and
// settles what the holder still has to say about it.
QCoro::Task<MoneyStepOutcome::Result> TontineDetailScreenState::runStep(qint64 generation, MoneyStep step)
{
    const QPointer<TontineDetailScreenState> self(this);
    // Without a PIN the step could not be confirmed, so it stops before the review and the page
    // shows a lasting message with a button to set one. The Abandoned result makes doAmountWrite
    // close its loop instead of asking for the amount again.
    if (!auth_ || auth_->transactionPinStatus() != TransactionPinStatus::present) {
        sticky_ = QStringLiteral("Définissez votre PIN avant cette opération.");
        stickyAction_ = QStringLiteral("Configurer");
        Q_EMIT changed();
        co_return MoneyStepOutcome::Result::Abandoned;
    }
    // Lets the running step ask whether its flow still holds. It captures a guarded pointer, so
    // the answer is false once the page is gone.
    step.current = [self, generation] { return self && self->flowHolds(generation); };
    QCoro::Task<MoneyStepOutcome::Result> running = HolderMoneyStep::run(outcome_, this, std::move(step), askPin_);
    const MoneyStepOutcome::Result result = co_await std::move(running);
    // The result is returned as it is, without touching a member: the write may have gone through
    // although its page has been closed.
    if (!self)
        co_return result;
    // The outcome is the page's one text: the holder's error does not say
    // it again.
    if (holder_ && (result == MoneyStepOutcome::Result::Refused || result == MoneyStepOutcome::Result::NotConfirmed))
        holder_->writeFailureTold();
    // The step's financial intent, taken once: its result is told by the
    // page, and acknowledged as seen.
    const std::optional<QString> key = holder_ ? holder_->takeLastIntentKey() : std::nullopt;
    // The key is taken whatever the result, but only an applied step is acknowledged. A refused or
    // unconfirmed one is not marked as seen by the user.
    if (result == MoneyStepOutcome::Result::Applied && key && WalletApp::current()) {
        auto *intents = WalletApp::current()->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        QCoro::Task<void> acknowledging = acknowledgeFinancialResult(intents, QPointer<QObject>(this), key);
        // Not awaited: the result of the step does not depend on the acknowledgement, and the page
        // need not stay busy for it.
        Q_UNUSED(acknowledging);
    }
    co_return result;
}

// Pays the collected amount of a cycle to its beneficiary. The amount comes from the cycle's
// record, so there is no sheet and no loop: a refusal is told and the flow ends.
QCoro::Task<void> TontineDetailScreenState::doPayout(QVariantMap cycle)
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !holder_)
        co_return;
    const FlowEnd ending(this, *g);
    const QString beneficiary = text(cycle, "beneficiary_name");
    // The last argument is a piece of a sentence, such as "le versement du cycle 3", which
    // cashShortfall receives for its refusal text.
    MoneyStep step = payoutStep(QStringLiteral("Vérifier le versement"), text(cycle, "collected_amount"),
                                beneficiary.isEmpty() ? QStringLiteral("Beneficiaire") : beneficiary,
                                {{QStringLiteral("Cycle"), text(cycle, "cycle_number")}},
                                QStringLiteral("le versement du cycle ") + text(cycle, "cycle_number"));
    step.pinTitle = QStringLiteral("PIN versement");
    step.receiptTitle = QStringLiteral("Versement de tontine");
    const QPointer<TontineProvider> holder = holder_;
    const QString id = tontineId_;
    const std::optional<QString> cycleId = idOf(cycle, "cycle_id");
    // The inner closure may use the holder directly because send tests the same pointer just
    // before calling it.
    step.send = HolderMoneyStep::send(holder, [holder, id, cycleId](QString pin) { return holder->payoutCycle(cycleId, std::move(pin), id); });
    QCoro::Task<MoneyStepOutcome::Result> running = runStep(*g, std::move(step));
    // Nothing of the page is used after this wait, so no pointer test is needed here; the flow
    // object guards its own use of the page.
    co_await std::move(running);
}

// Pays an approved request from the tontine's cash, built like doPayout with the request's amount
// and its beneficiary.
QCoro::Task<void> TontineDetailScreenState::doPayRequest(QVariantMap request)
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !holder_)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    QString heading = text(request, "title").trimmed();
    // The review line tries the trimmed title, then the type's label, then the plain word
    // "Demande". A title made of spaces counts as missing.
    if (heading.isEmpty())
        heading = text(request, "type_label");
    const QString beneficiary = text(request, "beneficiary_name");
    MoneyStep step = payoutStep(QStringLiteral("Vérifier le paiement de la demande"), text(request, "amount"),
                                beneficiary.isEmpty() ? QStringLiteral("Demandeur") : beneficiary,
                                {{QStringLiteral("Demande"), heading.isEmpty() ? QStringLiteral("Demande") : heading}},
                                QStringLiteral("le paiement de cette demande"));
    step.pinTitle = QStringLiteral("PIN paiement demande");
    step.receiptTitle = QStringLiteral("Demande de tontine payée");
    const QPointer<TontineProvider> holder = holder_;
    const QString id = tontineId_;
    const QString requestId = text(request, "request_id");
    step.send = HolderMoneyStep::send(holder, [holder, id, requestId](QString pin) {
        return holder->payRequest(std::move(pin), requestId, id);
    });
    QCoro::Task<MoneyStepOutcome::Result> running = runStep(*g, std::move(step));
    co_await std::move(running);
}

// Describes money that goes from the viewer's account into the tontine's cash. The fee is zero, so
// the total equals the amount. It is used for contributions and for loan repayments, which differ
// in their titles and limit text.
MoneyStep TontineDetailScreenState::contributionStep(const QString &title, const QString &amount, const QString &due,
                                                     const QString &dueText) const
{
    const std::optional<QVariantMap> t = tontine();
    const QString currency = t ? text(*t, "currency") : QString();
    WalletApp *app = WalletApp::current();
    const MoneyAccountsHolder *accounts = app ? app->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts) : nullptr;
    const WalletProvider *wallet = app ? app->holderAs<WalletProvider>(HolderSlot::wallet) : nullptr;
    // Without an application or an accounts holder there is no account, and the review gets the
    // text that reviewAccountText gives for a null one.
    const std::optional<QJsonObject> account = accounts ? accounts->activeAccount() : std::nullopt;
    MoneyStep step(MoneyStepNames::tontineContribution);
    step.review = MoneyStepReview(title)
                      .amount(amount, currency)
                      .fee(QStringLiteral("0"))
                      .total(amount)
                      .recipient(QStringLiteral("Caisse de la tontine ") + this->title())
                      .debited(reviewAccountText(account ? &*account : nullptr));
    // The balance is a fact only when a wallet exists. Without one it stays unset, which is not
    // the same as a balance of zero.
    if (wallet) {
        step.facts.available = wallet->exactBalanceFor(currency);
        step.facts.availableCurrency = currency;
    }
    // The comparison serves to find out whether the amount due is a readable decimal; its sign is
    // not used. With a due of "50" the limit is 50 and the refusal names that amount in
    // parentheses; with unreadable text no limit is set.
    if (RecordReaders::compareDecimalTexts(due, u"0").has_value()) {
        step.facts.allowedMax = due;
        step.facts.allowedText = dueText + QStringLiteral(" (") + financialMoneyText(due, currency) + QStringLiteral(").");
    }
    return step;
}

// Describes money that leaves the tontine's cash for a member. The debited side is the cash and
// not the viewer's account, so the viewer's balance is not given as a limit; the check below looks
// at the cash instead.
MoneyStep TontineDetailScreenState::payoutStep(const QString &title, const QString &amount, const QString &beneficiary,
                                               const QList<std::pair<QString, QString>> &lines, const QString &what)
{
    const std::optional<QVariantMap> t = tontine();
    const QString currency = t ? text(*t, "currency") : QString();
    MoneyStepReview review(title);
    // The caller's own lines come first, so the review names the cycle or the request before the
    // amount.
    for (const auto &[label, value] : lines)
        review.line(label, value);
    review.amount(amount, currency)
        .fee(QStringLiteral("0"))
        .total(amount)
        .recipient(beneficiary)
        .debited(QStringLiteral("Caisse de la tontine ") + this->title());
    MoneyStep step(MoneyStepNames::tontinePayout);
    step.review = review;
    // What the cash holds now, read before the review: a payout it cannot
    // cover is refused here, never after the PIN.
    const QPointer<TontineDetailScreenState> self(this);
    // The lambda copies what it needs, as it runs after this function has returned. Returning
    // nothing means no objection, and that is also the answer when the page or holder has gone
    // away.
    step.check = [self, amount, what]() -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        QCoro::Task<std::optional<QVariantMap>> reading = readAgain(self);
        const std::optional<QVariantMap> t = co_await std::move(reading);
        if (!t)
            co_return std::nullopt;
        const QString refused = cashShortfall(*t, amount, what);
        if (refused.isEmpty())
            co_return std::nullopt;
        MoneyStepRefusal refusal;
        // The refusal concerns the action as a whole: the user typed no amount that could be
        // corrected.
        refusal.place = PageToldOutcome::Place::Action;
        refusal.text = refused;
        co_return refusal;
    };
    return step;
}

// Reloads the tontine and returns the record read. Nothing is returned when the page or its holder
// is gone; a page without a tontine after the reload gives an empty map, so callers can tell the
// two apart. It works through the pointer passed in, since the caller's page may vanish during the
// wait.
QCoro::Task<std::optional<QVariantMap>> TontineDetailScreenState::readAgain(QPointer<TontineDetailScreenState> self)
{
    if (!self || !self->holder_)
        co_return std::nullopt;
    const QString id = self->tontineId_;
    QCoro::Task<void> reading = self->holder_->loadDetail(id, true);
    co_await std::move(reading);
    if (!self)
        co_return std::nullopt;
    std::optional<QVariantMap> read = self->tontine().value_or(QVariantMap());
    co_return read;
}

// Cancels the tontine and gives the contributions back. The amount is not known when the button is
// pressed, so the review is built inside prepare from freshly read data, unlike in the payout
// flows.
QCoro::Task<void> TontineDetailScreenState::doCancel()
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !holder_)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    MoneyStep step(MoneyStepNames::tontineCancellation);
    step.pinTitle = QStringLiteral("PIN annulation");
    step.receiptTitle = QStringLiteral("Annulation de tontine");
    // What goes back is read again within the press: a loan still out, or
    // a cash short of the refunds, is refused before the review.
    step.prepare = [self](MoneyStep &prepared) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        MoneyStepRefusal refusal;
        refusal.place = PageToldOutcome::Place::Action;
        QCoro::Task<std::optional<QVariantMap>> reading = readAgain(self);
        const std::optional<QVariantMap> read = co_await std::move(reading);
        // With the page gone there is nothing to build a review from, and no refusal to show to
        // anyone.
        if (!read || !self)
            co_return std::nullopt;
        const QVariantMap &t = *read;
        const std::optional<int> owed = RecordReaders::compareDecimalTexts(text(t, "outstanding_loans"), u"0");
        // A loan of "120" still out compares greater than zero and stops the cancellation. This
        // comes before the cash test, so a tontine that fails both is told about its loans.
        if (owed && *owed > 0) {
            refusal.text = loansOutstandingText;
            co_return refusal;
        }
        // Computed after the reload, from the lists as they are now. The same total is used for
        // the cash test and for the review, so the amount tested is the amount shown.
        const CancellationRefunds refunds = cancellationRefunds(self->wholeList("cycles"), self->wholeList("contributions"));
        const QString shortfall = cashShortfall(t, refunds.total, QStringLiteral("le retour des cotisations"));
        if (!shortfall.isEmpty()) {
            refusal.text = shortfall;
            co_return refusal;
        }
        const QString currency = text(t, "currency");
        // Written last, once each refusal has been ruled out. With no member to repay, the
        // recipient line says so instead of being left empty.
        prepared.review = MoneyStepReview(QStringLiteral("Vérifier l’annulation de la tontine"))
                              .amount(refunds.total, currency, QStringLiteral("Cotisations rendues"))
                              .fee(QStringLiteral("0"))
                              .total(refunds.total)
                              .recipient(refunds.members.isEmpty() ? QStringLiteral("Aucun membre : rien à rendre")
                                                                   : refunds.members.join(QStringLiteral(", ")),
                                         QStringLiteral("Rendues à"))
                              .debited(QStringLiteral("Caisse de la tontine ") + self->title())
                              .closing(QStringLiteral("La tontine sera close : ses cycles non versés sont annulés "
                                                      "et chaque membre retrouve ce qu’il y a cotisé."));
        prepared.receiptPayer = QStringLiteral("Caisse de la tontine ") + self->title();
        co_return std::nullopt;
    };
    const QPointer<TontineProvider> holder = holder_;
    const QString id = tontineId_;
    // The extra text is used when an applied answer brings no message of its own; a message from
    // the service is kept.
    step.send = HolderMoneyStep::send(holder, [holder, id](QString pin) { return holder->cancel(id, std::move(pin)); },
                                      QStringLiteral("Tontine annulée."));
    QCoro::Task<MoneyStepOutcome::Result> running = runStep(*g, std::move(step));
    co_await std::move(running);
}

// Adds a member through a sheet that starts with no record, so its kind alone tells the page what
// to ask.
QCoro::Task<void> TontineDetailScreenState::doAddMember()
{
    TontineProvider *holder = holder_.data();
    const QString id = tontineId_;
    QCoro::Task<void> adding = doSheetWrite(
        QStringLiteral("member"), QVariantMap(), false,
        [holder, id](OrderedJson body) { return holder->addMember(id, std::move(body)); },
        QStringLiteral("Membre ajoute."));
    co_await std::move(adding);
}

// The common path of writes that need a sheet but no PIN: open the sheet, turn its answer into a
// body, call the holder, tell the outcome. A dismissed sheet ends the flow with nothing sent and
// nothing told.
QCoro::Task<void> TontineDetailScreenState::doSheetWrite(QString kind, QVariantMap record, bool withRecord,
                                                         BodyCall call, QString successText)
{
    const std::optional<qint64> g = beginFlow();
    if (!g || !holder_ || !call)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    try {
        const std::optional<QVariantMap> result = co_await askSheet(*g, kind, record, withRecord);
        if (!self || !result)
            co_return;
        QCoro::Task<bool> calling = call(bodyOf(*result));
        // The returned bool is ignored on purpose: what the write did is told from the holder's
        // outcome, on this path and after an exception alike.
        co_await std::move(calling);
    } catch (...) {
        // The holder's outcome says what the write did.
    }
    if (self)
        tell(*g, successText);
}

// Shows the tontine's QR sheet. It runs as a flow although it writes nothing, so other actions
// have to wait until the sheet is closed.
QCoro::Task<void> TontineDetailScreenState::doShowQr()
{
    const std::optional<QVariantMap> record = tontine();
    if (!record)
        co_return;
    const std::optional<qint64> g = beginFlow();
    if (!g)
        co_return;
    const FlowEnd ending(this, *g);
    const QVariantMap shown = *record;
    const std::optional<QVariantMap> closed = co_await askSheet(*g, QStringLiteral("qr"), shown, true);
    // The sheet has no answer to act on; the wait is there to keep the flow open for as long as
    // the sheet is shown.
    Q_UNUSED(closed);
}

QCoro::Task<void> TontineDetailScreenState::doMove(int index, int step)
{
    // The new order is worked out before the flow begins, so a move that gives no order ends here
    // without making the page busy.
    const std::optional<QStringList> order = movedOrder(wholeList("members"), index, step);
    if (!order || !holder_)
        co_return;
    const std::optional<qint64> g = beginFlow();
    if (!g)
        co_return;
    const QPointer<TontineDetailScreenState> self(this);
    const FlowEnd ending(this, *g);
    const QString id = tontineId_;
    const QStringList ids = *order;
    try {
        // The complete list of ids is sent, not the single move, so the write states the whole
        // order that the user's press produced.
        QCoro::Task<bool> reordering = holder_->reorder(id, ids);
        co_await std::move(reordering);
    } catch (...) {
        // The holder's outcome says what the write did.
    }
    // The page is tested before tell, which is a call on the page itself; tell then tests the
    // flow.
    if (!self)
        co_return;
    tell(*g, QStringLiteral("Ordre de passage modifie."));
}
