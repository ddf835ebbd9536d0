/*
 * Holds the state behind the targeted-voucher page in two views: an organization that quotes and
 * follows batches for named beneficiaries, and a merchant who looks up a code and takes a voucher
 * in hand. Most actions go through start() to run(), which lets one through at a time with busy_,
 * and act() does the work, calling request() to read and write() to change. The actor and
 * generation_ travel with each run, so an answer that arrives after a change of session is
 * dropped. Rows stay as the JSON received, choices are kept as ids, and changed() tells the page
 * to read its properties again.
 */
#include "personal/vouchers/targeted_vouchers_screen_state.h"
#include "personal/vouchers/targeted_vouchers_screen_state_internal.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step_intent.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent_kind.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "platform/secret_clipboard.h"
#include "foundation/shell/exact_money.h"
#include "client/json/json_objects.h"
#include "foundation/shell/money_input.h"
#include "foundation/wallet/financial_intent_feedback.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

// Thrown inside act() to end an action without a message: run() catches it and leaves error_
// empty, unlike FormatError, whose text is shown.
struct Stopped {
};

// "dd/MM/yyyy à HH:mm (Kinshasa)", "—" when the text does not read.
QString kinshasaDate(const OrderedJson &value)
{
    const QDateTime at = QDateTime::fromString(value.scalarText(), Qt::ISODateWithMs);
    if (!at.isValid())
        return QStringLiteral("—");
    // Kinshasa is one hour ahead of UTC all year, so a fixed 3600 seconds is enough and no time
    // zone database is needed. 23:30 UTC shows as 00:30 on the next day, which is why the hour is
    // added before the date part is formatted.
    const QDateTime shown = at.toUTC().addSecs(3600);
    return shown.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") + shown.toString(QStringLiteral("HH:mm"))
        + QStringLiteral(" (Kinshasa)");
}

// Amount and currency come from the same row, so one row must carry both; only the amount's key
// differs between callers.
QString money(const OrderedJson &row, QStringView amountKey)
{
    return financialMoneyText(text(row, amountKey), text(row, u"currency"));
}

// Turns a list position from the page into an id. A position outside the list, such as the -1 of
// an empty selection, gives nullopt, which callers take as nothing chosen.
std::optional<QString> indexedId(const QList<OrderedJson> &rows, int index, QStringView key)
{
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    return text(rows.at(index), key);
}

// The reverse of indexedId: finds where an id now stands in a list. It gives -1 both when there is
// no id and when the id has left the list, so callers treat the two alike. With duplicate ids the
// first one wins.
int indexOfId(const QList<OrderedJson> &rows, const std::optional<QString> &id, QStringView key)
{
    if (!id)
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (text(rows.at(i), key) == *id)
            return i;
    }
    return -1;
}

QStringList namesOf(const QList<OrderedJson> &rows, QStringView key)
{
    QStringList out;
    for (const OrderedJson &row : rows)
        out << text(row, key);
    return out;
}

} // namespace

TargetedVouchersScreenState::TargetedVouchersScreenState(QObject *parent)
    : TargetedVouchersScreenState(SavingsContext::fromApp(), parent)
{
}

TargetedVouchersScreenState::TargetedVouchersScreenState(SavingsContext context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , outcome_(new MoneyStepOutcome(this))
{
    // The outcome helper gets the context before its signal is connected, and its changes are
    // passed on as this object's own, so the page listens to one signal.
    outcome_->setContext(context_);
    connect(outcome_, &MoneyStepOutcome::changed, this, &TargetedVouchersScreenState::changed);
    // The PIN question may outlive this object, so the function holds a QPointer and not a bare
    // this.
    QPointer<TargetedVouchersScreenState> self(this);
    pinAsk_ = [self](QString title, QString subtitle, std::function<bool()> stillCurrent) {
        return askTransactionPin(QPointer<QObject>(self.data()), std::move(title), std::move(subtitle),
                                 std::move(stillCurrent));
    };
    // A voucher's code is a bearer code: it leaves no copy in the clipboard's history.
    clipboard_ = [](QString value) { SecretClipboard::put(value); };
    // Both signals lead to the same handler. When one event raises both, the second call finds the
    // actor unchanged and does nothing.
    if (context_.auth) {
        connect(context_.auth, &AuthProvider::changed, this, &TargetedVouchersScreenState::sessionChanged);
        connect(context_.auth, &AuthProvider::sessionGenerationChanged, this, &TargetedVouchersScreenState::sessionChanged);
    }
    // A voucher held after a lost answer, or read again, changes what the
    // page offers.
    if (context_.client)
        connect(&UnsettledItems::of(*context_.client), &UnsettledItems::changed, this,
                &TargetedVouchersScreenState::changed);
    actor_ = signedInActor();
    // The first load waits for the next turn of the event loop, so a merchant view set right after
    // construction already decides which lists reload() reads.
    QTimer::singleShot(0, this, [this] {
        if (actor_)
            reload();
    });
}

// Gives an id only when someone is signed in, the session is unlocked and the id is not empty. A
// locked session therefore counts as no actor: locking empties the page, and unlocking loads it
// again.
std::optional<QString> TargetedVouchersScreenState::signedInActor() const
{
    AuthProvider *auth = context_.auth;
    if (!auth || !auth->isAuthenticated() || auth->isLocked() || auth->userIdText().isEmpty())
        return std::nullopt;
    return auth->userIdText();
}

void TargetedVouchersScreenState::sessionChanged()
{
    const std::optional<QString> now = signedInActor();
    if (now == actor_)
        return;
    actor_ = now;
    // Comparing actors alone would miss a user who locks and comes back. If work starts at
    // generation 0, locking makes it 1 and unlocking makes it 2: the actor is the same again, but
    // the old answer still fails sameSession().
    ++generation_;
    clear();
    Q_EMIT changed();
    if (actor_) {
        const qint64 generation = generation_;
        // The reload is put off until the current signal has been handled. If the session changes
        // again before then, the generation no longer matches and the later change brings its own
        // reload.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_)
                reload();
        });
    }
}

// Empties everything tied to the actor who left. It runs before changed() is emitted, so the page
// never reads the former actor's rows in answer to that signal.
void TargetedVouchersScreenState::clear()
{
    batchTitle_.clear();
    unitAmount_.clear();
    // The form's default is 30 days, kept as text because the field is typed; prepare turns it
    // into a number.
    validity_ = QStringLiteral("30");
    items_.clear();
    beneficiaries_.clear();
    code_.clear();
    reason_.clear();
    organizations_.clear();
    batches_.clear();
    claims_.clear();
    issueKey_.reset();
    error_.reset();
    merchantId_.reset();
    accountId_.reset();
    organizationId_.reset();
    preview_.reset();
    batch_.reset();
    quote_.reset();
    identity_ = delivered_ = nothing_ = false;
    // Must be released here: a run from the former session returns early in run() without touching
    // busy_, so the page would otherwise stay blocked for the new actor.
    busy_ = false;
    copied_ = false;
    outcome_->dismiss();
}

// Checked after each wait in this code before members are used. Both parts must match: the
// generation catches a session that ended and began again, the actor catches a different user.
bool TargetedVouchersScreenState::sameSession(qint64 generation, const QString &actor) const
{
    return generation == generation_ && actor_ == actor;
}

void TargetedVouchersScreenState::setMerchantView(bool on)
{
    if (on == merchantView_)
        return;
    merchantView_ = on;
    Q_EMIT changed();
}

// Fields are frozen while an action runs, so what the form shows stays what was sent. An equal
// value emits nothing, which keeps a two-way binding from looping.
void TargetedVouchersScreenState::setText(QString &field, const QString &value)
{
    if (field == value || busy_)
        return;
    field = value;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setFlag(bool &field, bool on)
{
    if (field == on || busy_)
        return;
    field = on;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setCode(const QString &text)
{
    if (text == code_ || busy_)
        return;
    code_ = text;
    // Another code: the voucher shown was not this one.
    preview_.reset();
    Q_EMIT changed();
}

void TargetedVouchersScreenState::setCurrencyIndex(int index)
{
    // Index 1 is USD; any other index, -1 included, gives CDF, so currency_ cannot be left empty
    // by this setter.
    const QString currency = index == 1 ? QStringLiteral("USD") : QStringLiteral("CDF");
    if (currency == currency_ || busy_)
        return;
    currency_ = currency;
    Q_EMIT changed();
}

// Finds the chosen organization by id at each call. The pointer leads into organizations_, so it
// must not be kept across a wait or a reload, which replace the list. It is null when nothing is
// chosen or the id is gone.
const OrderedJson *TargetedVouchersScreenState::organization() const
{
    const int at = indexOfId(organizations_, organizationId_, u"organization_id");
    return at < 0 ? nullptr : &organizations_.at(at);
}

QStringList TargetedVouchersScreenState::organizationNames() const { return namesOf(organizations_, u"name"); }
int TargetedVouchersScreenState::organizationIndex() const { return indexOfId(organizations_, organizationId_, u"organization_id"); }

// Accounts are nested in the chosen organization's row, so the names follow the organization
// without a list of their own to keep in step. No organization gives an empty list.
QStringList TargetedVouchersScreenState::accountNames() const
{
    const OrderedJson *org = organization();
    return org ? namesOf(objectsOfList(org->value(u"accounts")), u"label") : QStringList();
}

int TargetedVouchersScreenState::accountIndex() const
{
    const OrderedJson *org = organization();
    return org ? indexOfId(objectsOfList(org->value(u"accounts")), accountId_, u"account_id") : -1;
}

QStringList TargetedVouchersScreenState::merchantNames() const
{
    const OrderedJson *org = organization();
    return org ? namesOf(objectsOfList(org->value(u"merchants")), u"name") : QStringList();
}

int TargetedVouchersScreenState::merchantIndex() const
{
    const OrderedJson *org = organization();
    return org ? indexOfId(objectsOfList(org->value(u"merchants")), merchantId_, u"merchant_id") : -1;
}

void TargetedVouchersScreenState::selectOrganization(int index)
{
    // The busy check sits here and not in chooseOrganization(), because keepChoices() calls that
    // method during a reload, when busy_ is already true.
    if (!busy_)
        chooseOrganization(index);
}

void TargetedVouchersScreenState::chooseOrganization(int index)
{
    const std::optional<QString> id = indexedId(organizations_, index, u"organization_id");
    if (!id)
        return;
    organizationId_ = id;
    const OrderedJson &org = organizations_.at(index);
    // An account or merchant belongs to one organization, so both go back to the first entry of
    // the new one. If a list is empty, indexedId() gives nullopt and the former organization's id
    // does not linger.
    accountId_ = indexedId(objectsOfList(org.value(u"accounts")), 0, u"account_id");
    merchantId_ = indexedId(objectsOfList(org.value(u"merchants")), 0, u"merchant_id");
    Q_EMIT changed();
}

void TargetedVouchersScreenState::selectAccount(int index)
{
    const OrderedJson *org = organization();
    if (busy_ || !org)
        return;
    // An index outside the list leaves the present choice as it is instead of clearing it.
    if (const std::optional<QString> id = indexedId(objectsOfList(org->value(u"accounts")), index, u"account_id")) {
        accountId_ = id;
        Q_EMIT changed();
    }
}

void TargetedVouchersScreenState::selectMerchant(int index)
{
    const OrderedJson *org = organization();
    if (busy_ || !org)
        return;
    if (const std::optional<QString> id = indexedId(objectsOfList(org->value(u"merchants")), index, u"merchant_id")) {
        merchantId_ = id;
        Q_EMIT changed();
    }
}

// Run after the options are read again, so that a choice survives a refresh when it still exists.
// If the organization remains but its account or merchant is gone, both return to the first entry;
// if the organization itself is gone, the first organization is taken, or nothing when the list is
// empty.
void TargetedVouchersScreenState::keepChoices()
{
    const int at = indexOfId(organizations_, organizationId_, u"organization_id");
    if (at >= 0) {
        const OrderedJson &org = organizations_.at(at);
        if (indexOfId(objectsOfList(org.value(u"accounts")), accountId_, u"account_id") >= 0
            && indexOfId(objectsOfList(org.value(u"merchants")), merchantId_, u"merchant_id") >= 0)
            return;
        chooseOrganization(at);
        return;
    }
    // The ids are emptied first because chooseOrganization() is not called for an empty list, and
    // stale ids would then be sent with the next quote.
    organizationId_.reset();
    accountId_.reset();
    merchantId_.reset();
    if (!organizations_.isEmpty())
        chooseOrganization(0);
}

QVariantList TargetedVouchersScreenState::batchRows() const
{
    QVariantList out;
    for (const OrderedJson &row : batches_)
        out.append(QVariantMap{{QStringLiteral("title"), text(row, u"title")},
                               {QStringLiteral("line"), text(row, u"merchant_name") + QStringLiteral(" · ")
                                                            + money(row, u"total_amount")}});
    return out;
}

QStringList TargetedVouchersScreenState::quoteLines() const
{
    if (!quote_)
        return {};
    const OrderedJson &q = *quote_;
    QStringList out{text(q, u"title") + QStringLiteral(" · ") + text(q, u"merchant_name")};
    out << kitLines(q);
    out << QString::number(q.value(u"beneficiaries").elements().size()) + QStringLiteral(" bénéficiaires · ")
            + text(q, u"valid_days") + QStringLiteral(" jours");
    out << QStringLiteral("Réserve totale ") + money(q, u"total_amount");
    return out;
}

QStringList TargetedVouchersScreenState::batchLines() const
{
    if (!batch_)
        return {};
    const OrderedJson &b = *batch_;
    QStringList out{text(b, u"title"), QStringLiteral("Marchand ") + text(b, u"merchant_name"),
                    QStringLiteral("Échéance ") + kinshasaDate(b.value(u"expires_at")),
                    QStringLiteral("Réserve restante ") + money(b, u"reserved_amount")};
    out << kitLines(b);
    return out;
}

// An active voucher has two labels: it reads as available while can_claim is true and as expired
// otherwise, before its status itself turns to expired. A status not listed here gets a neutral
// label and is not guessed.
QString TargetedVouchersScreenState::statusLabel(const OrderedJson &voucher)
{
    const QString status = text(voucher, u"status");
    if (status == u"active")
        return isTrue(voucher, u"can_claim") ? QStringLiteral("Disponible") : QStringLiteral("Échu");
    if (status == u"claimed")
        return QStringLiteral("Pris en charge");
    if (status == u"delivered")
        return QStringLiteral("Remis");
    if (status == u"expired")
        return QStringLiteral("Échu et restitué");
    if (status == u"released")
        return QStringLiteral("Clôturé et restitué");
    return QStringLiteral("Statut inconnu");
}

QVariantList TargetedVouchersScreenState::voucherRows() const
{
    QVariantList out;
    if (!batch_)
        return out;
    // Rows keep the order of the batch's vouchers, because copyCode() uses the row's position to
    // find the voucher again. A row without a code gets hasCode false and no second line.
    for (const OrderedJson &v : objectsOfList(batch_->value(u"vouchers"))) {
        const QString voucherCode = text(v, u"code");
        QString line = text(v, u"beneficiary_reference") + QStringLiteral(" · ") + statusLabel(v);
        if (!voucherCode.isEmpty())
            line += u'\n' + voucherCode;
        out.append(QVariantMap{{QStringLiteral("name"), text(v, u"beneficiary_name")},
                               {QStringLiteral("line"), line},
                               {QStringLiteral("hasCode"), !voucherCode.isEmpty()}});
    }
    return out;
}

// Offers closing an expired batch when there is something left to give back. With vouchers claimed
// and delivered it is false; add one still active and it is true. It is also withheld while an
// earlier attempt on this batch has no confirmed result.
bool TargetedVouchersScreenState::canExpire() const
{
    if (!batch_ || !isTrue(*batch_, u"expired"))
        return false;
    if (context_.client
        && UnsettledItems::of(*context_.client).holds(QStringLiteral("voucher-batch:") + text(*batch_, u"batch_id")))
        return false;
    for (const OrderedJson &v : objectsOfList(batch_->value(u"vouchers"))) {
        if (text(v, u"status") == u"active")
            return true;
    }
    return false;
}

QStringList TargetedVouchersScreenState::previewLines() const
{
    if (!preview_)
        return {};
    const OrderedJson &p = *preview_;
    QStringList out{text(p, u"title"), text(p, u"beneficiary_name") + QStringLiteral(" · ") + statusLabel(p)};
    out << kitLines(p);
    out << money(p, u"unit_amount") + QStringLiteral(" · échéance ") + kinshasaDate(p.value(u"expires_at"));
    if (p.find(u"receipt") && !text(p, u"receipt").isEmpty())
        out << QStringLiteral("Référence ") + text(p, u"receipt");
    return out;
}

// The name under which a voucher is held as unsettled. Writing, reading again and checking must
// all build it here, or a hold would not be found or lifted.
QString TargetedVouchersScreenState::voucherItem(const QString &voucherId)
{
    return QStringLiteral("voucher:") + voucherId;
}

// True while an action on the shown voucher has an unknown result. canClaim(), canConfirm() and
// canRelease() all refuse in that state, so the action is not offered a second time before the
// voucher is read again.
bool TargetedVouchersScreenState::previewHeld() const
{
    if (!preview_ || !context_.client)
        return false;
    const QString id = text(*preview_, u"voucher_id");
    return !id.isEmpty() && UnsettledItems::of(*context_.client).holds(voucherItem(id));
}

QString TargetedVouchersScreenState::previewNotice() const
{
    return previewHeld() ? UnsettledItems::resultToVerify() : QString();
}

bool TargetedVouchersScreenState::canClaim() const
{
    return preview_ && isTrue(*preview_, u"can_claim") && isTrue(*preview_, u"merchant_can_spend") && !previewHeld();
}

// For a claimed voucher, claim_owned separates this from canRelease(): the person who claimed it
// confirms delivery, and an approver who did not claim it may release it. The two are never true
// together.
bool TargetedVouchersScreenState::canConfirm() const
{
    return preview_ && text(*preview_, u"status") == u"claimed" && isTrue(*preview_, u"claim_owned")
        && isTrue(*preview_, u"merchant_can_spend") && !previewHeld();
}

bool TargetedVouchersScreenState::canRelease() const
{
    return preview_ && text(*preview_, u"status") == u"claimed" && !isTrue(*preview_, u"claim_owned")
        && isTrue(*preview_, u"merchant_can_approve") && !previewHeld();
}

QVariantList TargetedVouchersScreenState::claimRows() const
{
    QVariantList out;
    for (const OrderedJson &c : claims_)
        out.append(QVariantMap{{QStringLiteral("title"), text(c, u"title") + QStringLiteral(" · ") + text(c, u"beneficiary_name")},
                               {QStringLiteral("line"), isTrue(c, u"claim_owned") ? QStringLiteral("Pris en charge par vous")
                                                                                  : QStringLiteral("À examiner comme responsable")}});
    return out;
}

// Reads one pair per line, split at a single bar. " 2 | Riz " gives "2" and "Riz", and blank lines
// are skipped. "2|Riz|5" or "2|" throws the given message, so one bad line refuses the whole text
// and no partial list is sent.
QList<std::pair<QString, QString>> TargetedVouchersScreenState::lines(const QString &value, const QString &message)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &raw : value.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() != 2 || parts.at(0).trimmed().isEmpty() || parts.at(1).trimmed().isEmpty())
            throw FormatError{message};
        out.append({parts.at(0).trimmed(), parts.at(1).trimmed()});
    }
    return out;
}

void TargetedVouchersScreenState::reload() { start(Act::reload); }
void TargetedVouchersScreenState::prepare() { start(Act::prepare); }
void TargetedVouchersScreenState::openBatch(int index) { start(Act::batch, index); }
void TargetedVouchersScreenState::expireBatch() { start(Act::expire); }
void TargetedVouchersScreenState::lookup() { start(Act::lookup); }
void TargetedVouchersScreenState::claim() { start(Act::claim); }
// Delivery and release share settleTask(), true for delivery and false for release, and do not
// pass through run().
void TargetedVouchersScreenState::confirmDelivery()
{
    QCoro::Task<void> running = settleTask(true);
    Q_UNUSED(running)
}

void TargetedVouchersScreenState::release()
{
    QCoro::Task<void> running = settleTask(false);
    Q_UNUSED(running)
}

void TargetedVouchersScreenState::backToForm()
{
    // outcome_ has its own busy state, separate from busy_, so both must be idle before the quote
    // is taken away.
    if (busy_ || outcome_->busy() || !quote_)
        return;
    // issueKey_ is left in place. The next quote received finds it and settles it before asking
    // for a new key.
    quote_.reset();
    outcome_->dismiss();
    Q_EMIT changed();
}

void TargetedVouchersScreenState::closeBatch()
{
    if (busy_ || outcome_->busy() || !batch_)
        return;
    batch_.reset();
    copied_ = false;
    outcome_->dismiss();
    Q_EMIT changed();
}

void TargetedVouchersScreenState::copyCode(int index)
{
    if (!batch_)
        return;
    const QList<OrderedJson> vouchers = objectsOfList(batch_->value(u"vouchers"));
    // The batch may have changed since the row was drawn, so the position and the code are checked
    // again here.
    if (index < 0 || index >= vouchers.size() || text(vouchers.at(index), u"code").isEmpty())
        return;
    if (clipboard_)
        clipboard_(text(vouchers.at(index), u"code"));
    copied_ = true;
    Q_EMIT changed();
    QPointer<TargetedVouchersScreenState> self(this);
    // The copied mark goes out after four seconds. If the batch was closed or the session changed
    // meanwhile, copied_ is already false and no signal is sent.
    QTimer::singleShot(4000, this, [self] {
        if (self && self->copied_) {
            self->copied_ = false;
            Q_EMIT self->changed();
        }
    });
}

void TargetedVouchersScreenState::openClaim(int index)
{
    if (busy_ || index < 0 || index >= claims_.size())
        return;
    // The list row itself becomes the preview, with no request. The typed code and the ticked
    // boxes belonged to another voucher and are cleared, so a confirmation does not carry over.
    preview_ = claims_.at(index);
    outcome_->dismiss();
    code_.clear();
    reason_.clear();
    identity_ = delivered_ = nothing_ = false;
    Q_EMIT changed();
}

void TargetedVouchersScreenState::start(Act act, int index)
{
    // A QCoro task starts at once and goes on after its Task object is destroyed, so dropping it
    // here does not cancel the action. Errors must therefore be handled inside run(), as nobody
    // awaits it.
    QCoro::Task<void> running = run(act, index);
    Q_UNUSED(running)
}

// The frame around each action: it refuses a second one, marks the page busy, runs act() and turns
// exceptions into one message. Parameters are taken by value because the coroutine outlives its
// caller's stack.
QCoro::Task<void> TargetedVouchersScreenState::run(Act action, int index)
{
    if (busy_ || outcome_->busy() || !actor_)
        co_return;
    // Taken before the first wait, so the checks that follow compare against the session in which
    // the user acted.
    const qint64 generation = generation_;
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> acting = act(action, index, actor, generation);
        co_await std::move(acting);
    } catch (const Stopped &) {
    } catch (const FormatError &e) {
        failure = e.message;
    } catch (const TransportFailure &e) {
        // A refusal may still carry a readable reason: when the body is an object with a text
        // under "error", that text is shown. No response, another shape or a non-text error gives
        // the general message.
        const std::optional<HttpResponse> &r = e.response();
        const OrderedJson *error = r && r->data.isObject() ? r->data.find(u"error") : nullptr;
        failure = error && error->isString() ? error->toString() : fallbackText;
    } catch (const FinancialIntentFeedbackException &) {
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (...) {
        failure = actionText;
    }
    // For a former session nothing is touched, not even busy_: clear() already released it, and
    // the new session may have set it again for its own action.
    if (!self || !sameSession(generation, actor))
        co_return;
    if (failure)
        error_ = failure;
    busy_ = false;
    Q_EMIT changed();
}

// Sends a POST when there is a body and a GET otherwise, and returns the answer unexamined. The
// session is checked once the answer is in, so callers may store what they receive without
// checking again.
QCoro::Task<OrderedJson> TargetedVouchersScreenState::read(QString path, std::optional<OrderedJson> body, qint64 generation)
{
    if (!actor_ || !context_.client)
        throw FormatError{QStringLiteral("Reconnectez-vous.")};
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    RequestOptions options;
    options.extras.expectedActorId = actor;
    std::optional<HttpResponse> response;
    if (body) {
        QCoro::Task<HttpResponse> sending = WalletReader::post(*context_.client, path, body, options);
        response = co_await std::move(sending);
    } else {
        QCoro::Task<HttpResponse> sending = WalletReader::get(*context_.client, path, OrderedJson::object(), options);
        response = co_await std::move(sending);
    }
    if (!self || !sameSession(generation, actor))
        throw FormatError{QStringLiteral("Session modifiée.")};
    const OrderedJson answer = response->data;
    co_return answer;
}

// Unwraps the usual answer: an object with success true and an object under data. {"success":
// true} without data still throws, so callers can rely on getting an object. Quotes and code
// checks use it too, though they post a body.
QCoro::Task<OrderedJson> TargetedVouchersScreenState::request(QString path, std::optional<OrderedJson> body,
                                                              qint64 generation)
{
    QCoro::Task<OrderedJson> reading = read(QStringLiteral("/v1/targeted-vouchers") + path, std::move(body), generation);
    const OrderedJson answer = co_await std::move(reading);
    if (answer.isObject() && isTrue(answer, u"success") && answer.value(u"data").isObject())
        co_return answer.value(u"data");
    const OrderedJson *error = answer.isObject() ? answer.find(u"error") : nullptr;
    throw FormatError{error && !error->isNull() ? error->scalarText() : noAnswerText};
}

// The way for requests that change something. Unlike request(), it names the item concerned, so
// that an answer lost on the way leaves that voucher or batch held.
QCoro::Task<OrderedJson> TargetedVouchersScreenState::write(QString path, OrderedJson body, QString item,
                                                            qint64 generation)
{
    if (!actor_ || !context_.client)
        throw FormatError{QStringLiteral("Reconnectez-vous.")};
    const QString actor = *actor_;
    QPointer<TargetedVouchersScreenState> self(this);
    WriteRequest sent;
    sent.path = QStringLiteral("/v1/targeted-vouchers") + path;
    sent.body = std::move(body);
    sent.actorId = actor;
    sent.item = std::move(item);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(*context_.client, std::move(sent));
    const WriteOutcome outcome = co_await std::move(writing);
    if (!self || !sameSession(generation, actor))
        throw FormatError{QStringLiteral("Session modifiée.")};
    // Not confirmed: the voucher is held (its actions wait for a new check
    // of its code) and shows that its result is to be checked.
    if (outcome.isNotConfirmed())
        throw FormatError{UnsettledItems::resultToVerify()};
    // Reached when the result is known but the change was not applied; the outcome's own text says
    // why.
    if (!outcome.isApplied())
        throw FormatError{outcome.text()};
    const OrderedJson data = outcome.answer().value(u"data");
    if (!data.isObject())
        throw FormatError{noAnswerText};
    co_return data;
}

QCoro::Task<std::optional<QString>> TargetedVouchersScreenState::pin(QString title, qint64 generation, QString actor)
{
    QPointer<TargetedVouchersScreenState> self(this);
    // The dialog receives this test so it can tell whether its question still belongs to the
    // session that opened it.
    std::function<bool()> still = [self, generation, actor] { return self && self->sameSession(generation, actor); };
    QCoro::Task<std::optional<QString>> asking = pinAsk_(title, pinSubtitle, still);
    std::optional<QString> typed = co_await std::move(asking);
    // A cancelled dialog and a changed session both give nullopt, so callers stop in silence and
    // send nothing.
    if (!self || !sameSession(generation, actor) || !typed)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<void> TargetedVouchersScreenState::merchantAction(QString word, OrderedJson body, QString pinTitle,
                                                              QString actor, qint64 generation)
{
    QCoro::Task<std::optional<QString>> asking = pin(pinTitle, generation, actor);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed)
        co_return;
    OrderedJson sent = body;
    sent.set(QStringLiteral("transaction_pin"), *typed);
    // Read before the request goes out, since the item must be named in it. busy_ keeps
    // openClaim() from swapping the preview while the PIN is being typed.
    const QString voucherId = preview_ ? text(*preview_, u"voucher_id") : QString();
    const QString item = voucherId.isEmpty() ? QString() : voucherItem(voucherId);
    QCoro::Task<OrderedJson> sending = write(QStringLiteral("/merchant/") + word, sent, item, generation);
    const OrderedJson answer = co_await std::move(sending);
    // The answer is laid over the voucher shown and does not replace it. If it brings a new status
    // and no beneficiary_name, the status changes and the name stays.
    OrderedJson merged = preview_.value_or(OrderedJson::object());
    for (const auto &member : answer.members())
        merged.set(member.first, member.second);
    preview_ = merged;
    Q_EMIT changed();
    // The claims list is read after the preview is updated. If this read fails, its message is
    // shown but the voucher already displays its new state.
    QCoro::Task<OrderedJson> reading = request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
    const OrderedJson claims = co_await std::move(reading);
    claims_ = objectsOfList(claims.value(u"claims"));
}

// Does the work of each action and reports trouble by throwing; run() handles the rest. Each
// result is stored after its answer has passed request() or write(), which throw when the session
// has changed.
QCoro::Task<void> TargetedVouchersScreenState::act(Act action, int index, QString actor, qint64 generation)
{
    switch (action) {
    case Act::reload: {
        if (merchantView_) {
            QCoro::Task<OrderedJson> reading = request(QStringLiteral("/merchant/claims"), std::nullopt, generation);
            const OrderedJson claims = co_await std::move(reading);
            claims_ = objectsOfList(claims.value(u"claims"));
            // The vouchers in hand were read again: one left unconfirmed
            // shows its state and takes actions again.
            if (context_.client)
                UnsettledItems::of(*context_.client).readAll(u"voucher:");
            break;
        }
        // Both tasks are created before either is awaited, so the two requests run side by side.
        // The lists are set once both have succeeded, so a failure of one leaves both old lists in
        // place.
        QCoro::Task<OrderedJson> options = request(QStringLiteral("/options"), std::nullopt, generation);
        QCoro::Task<OrderedJson> batches = request(QStringLiteral("/batches"), std::nullopt, generation);
        const OrderedJson optionsAnswer = co_await std::move(options);
        const OrderedJson batchesAnswer = co_await std::move(batches);
        organizations_ = objectsOfList(optionsAnswer.value(u"organizations"));
        batches_ = objectsOfList(batchesAnswer.value(u"batches"));
        // Must follow the new organizations_, because the choices are checked against that list.
        keepChoices();
        break;
    }
    case Act::prepare: {
        // A new quote: what was told of the one before goes.
        outcome_->dismiss();
        // Both texts are read before anything is sent, so a badly written line costs no request.
        const QList<std::pair<QString, QString>> kit = lines(items_, itemsText);
        const QList<std::pair<QString, QString>> people = lines(beneficiaries_, beneficiariesText);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("organization_id"), organizationId_.value_or(QString()));
        body.set(QStringLiteral("source_account_id"), accountId_.value_or(QString()));
        body.set(QStringLiteral("merchant_id"), merchantId_.value_or(QString()));
        body.set(QStringLiteral("title"), batchTitle_.trimmed());
        body.set(QStringLiteral("currency"), currency_);
        // A comma typed as decimal mark becomes a point: "12,50" is sent as "12.50". The amount
        // stays text, so no binary rounding touches it.
        body.set(QStringLiteral("unit_amount"), unitAmount_.trimmed().replace(u',', u'.'));
        bool whole = false;
        const int days = validity_.trimmed().toInt(&whole);
        // Text that is not a whole number, such as "30 jours", is sent as an empty value, not as
        // the 0 that toInt() returns on failure, which would look like a real choice. Quantities
        // below follow the same rule.
        body.set(QStringLiteral("valid_days"), whole ? OrderedJson::integer(days) : OrderedJson());
        OrderedJson itemRows = OrderedJson::array();
        for (const auto &[quantity, name] : kit) {
            bool ok = false;
            const int count = quantity.toInt(&ok);
            OrderedJson item = OrderedJson::object();
            item.set(QStringLiteral("quantity"), ok ? OrderedJson::integer(count) : OrderedJson());
            item.set(QStringLiteral("name"), name);
            itemRows.append(item);
        }
        body.set(QStringLiteral("items"), itemRows);
        OrderedJson peopleRows = OrderedJson::array();
        for (const auto &[reference, name] : people) {
            OrderedJson person = OrderedJson::object();
            person.set(QStringLiteral("reference"), reference);
            person.set(QStringLiteral("name"), name);
            peopleRows.append(person);
        }
        body.set(QStringLiteral("beneficiaries"), peopleRows);
        QCoro::Task<OrderedJson> quoting = request(QStringLiteral("/quote"), body, generation);
        const OrderedJson quote = co_await std::move(quoting);
        // The client is looked up again after the wait and the action ends quietly if it is gone.
        HttpClient *client = context_.client;
        if (!client)
            throw Stopped();
        // A quote received is a new issue: the key of the one before ends.
        if (issueKey_)
            WriteDoor::settle(*client, issueIntent(issueQuoteId_));
        // Emptied before the new key is requested. If that request fails, the settled key is not
        // left behind as though it were still usable.
        issueKey_.reset();
        const QString quoteId = text(quote, u"quote_id");
        QPointer<TargetedVouchersScreenState> self(this);
        QCoro::Task<QString> keying = WriteDoor::keyFor(*client, issueIntent(quoteId));
        const QString key = co_await std::move(keying);
        if (!self || !sameSession(generation, actor))
            throw Stopped();
        // The quote, its id and its key are set together after the last wait, so a quote shown by
        // this step has the key that goes with it.
        quote_ = quote;
        issueQuoteId_ = quoteId;
        issueKey_ = key;
        break;
    }
    case Act::batch: {
        const std::optional<QString> id = indexedId(batches_, index, u"batch_id");
        if (!id)
            throw Stopped();
        // The id was copied out of batches_ before this wait, so a change to the list does not
        // alter which batch is read. It is encoded because it becomes part of the path.
        QCoro::Task<OrderedJson> reading = request(QStringLiteral("/batches/") + encodedPathSegment(*id), std::nullopt, generation);
        const OrderedJson detail = co_await std::move(reading);
        batch_ = detail;
        if (context_.client)
            UnsettledItems::of(*context_.client).read(QStringLiteral("voucher-batch:") + *id);
        break;
    }
    case Act::expire: {
        if (!batch_)
            throw Stopped();
        const QString id = text(*batch_, u"batch_id");
        const QString item = QStringLiteral("voucher-batch:") + id;
        QCoro::Task<OrderedJson> expiring = write(QStringLiteral("/batches/") + encodedPathSegment(id) + QStringLiteral("/expire"),
                                                  OrderedJson::object(), item, generation);
        const OrderedJson answer = co_await std::move(expiring);
        // The batch is read again after the change, because the write's answer is used here for
        // its error count alone and the page shows the vouchers' new states.
        QCoro::Task<OrderedJson> reading = request(QStringLiteral("/batches/") + encodedPathSegment(id), std::nullopt, generation);
        const OrderedJson detail = co_await std::move(reading);
        batch_ = detail;
        const OrderedJson errors = answer.value(u"errors");
        // The request can succeed while some vouchers fail. With errors at 2, the refreshed batch
        // is already in place when the message is thrown, so the page shows both the new state and
        // the warning.
        if (errors.isNumber() && errors.numberText().toDouble() > 0)
            throw FormatError{reconciliationText};
        break;
    }
    case Act::lookup: {
        outcome_->dismiss();
        // The old voucher and its ticked boxes go before the question is sent. If the lookup
        // fails, nothing remains on which an action could be offered.
        preview_.reset();
        identity_ = delivered_ = nothing_ = false;
        reason_.clear();
        Q_EMIT changed();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("code"), code_.trimmed());
        QCoro::Task<OrderedJson> checking = request(QStringLiteral("/merchant/preview"), body, generation);
        const OrderedJson voucher = co_await std::move(checking);
        preview_ = voucher;
        // The voucher has just been read, so its unsettled mark is lifted and its actions can be
        // offered again. Without an id there is no mark to look for.
        const QString id = text(voucher, u"voucher_id");
        if (context_.client && !id.isEmpty())
            UnsettledItems::of(*context_.client).read(voucherItem(id));
        break;
    }
    case Act::claim: {
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("code"), code_.trimmed());
        body.set(QStringLiteral("identity_verified"), true);
        // The code goes in the body, while merchantAction() adds the PIN and takes the voucher's
        // id from the preview.
        QCoro::Task<void> acting = merchantAction(QStringLiteral("claim"), body, QStringLiteral("Prendre le bon en charge"), actor, generation);
        co_await std::move(acting);
        break;
    }
    }
}

