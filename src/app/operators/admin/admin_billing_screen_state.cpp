/*
 * Turns the billing answer into a revenue list and a fee grid, and sends back edits of one rule at
 * a time. loadSummary() replaces both lists at once, and the getters rebuild their texts from them
 * on each call. edit() copies a rule into the editor and notes the session; saveEdit() then
 * validates the typed texts, sends them and reads the grid again unless the service refused.
 * Amounts stay decimal texts throughout. A load counter and the session generation decide whether
 * a late answer may still touch the page.
 */
#include "admin_billing_screen_state.h"

#include "admin_decimal.h"
#include "admin_labels.h"
#include "admin_list_screen.h"
#include "admin_provider.h"
#include "foundation/auth/auth_provider.h"
#include "client/wallet/wallet_admin_operations.h"
#include "foundation/shell/exact_money.h"

#include <QVariantMap>

using AdminLabels::textOf;

namespace {

// Both the choices offered, in this order, and the words setMode() accepts.
const QStringList modeWords = {QStringLiteral("percentage"), QStringLiteral("fixed"), QStringLiteral("mixed")};

// Falls back to "0" when plainOf yields nothing, so sums and texts always have a number to work
// on.
QString plainOrZero(const OrderedJson &row, const char *key)
{
    return AdminDecimal::plainOf(row.find(QString::fromLatin1(key))).value_or(QStringLiteral("0"));
}

// A money value of a rule as the dialog shows it: "0,50".
QString fieldText(const OrderedJson &row, const char *key, int places = 0)
{
    // The shift works on the text, so no binary rounding slips in. With places = 2 a stored rate
    // of 0.015 becomes 1.5, then 1.50, then "1,50".
    return AdminDecimal::french(AdminDecimal::padded(AdminDecimal::shifted(plainOrZero(row, key), places)));
}

// An absent key is an empty list and no fault, whereas a key holding anything but an array is one.
// The flag is only ever raised, never lowered, so several calls can share it. Entries that are not
// objects are dropped without raising it.
QList<OrderedJson> objectsUnder(const OrderedJson &answer, QStringView key, bool *invalid)
{
    QList<OrderedJson> out;
    const OrderedJson *list = answer.find(key);
    if (!list)
        return out;
    if (!list->isArray()) {
        *invalid = true;
        return out;
    }
    for (const OrderedJson &entry : list->elements()) {
        if (entry.isObject())
            out.append(entry);
    }
    return out;
}

} // namespace

// ---- the dialog -------------------------------------------------------------

AdminFeeRuleEditor::AdminFeeRuleEditor(QObject *parent)
    : QObject(parent)
{
}

QVariantList AdminFeeRuleEditor::modes() const
{
    QVariantList list;
    for (const QString &word : modeWords)
        list.append(QVariantMap{{QStringLiteral("value"), word}, {QStringLiteral("text"), AdminBillingScreenState::modeLabel(word)}});
    return list;
}

// The previous mode stays and nothing is signalled when the word is unknown.
void AdminFeeRuleEditor::setMode(const QString &mode)
{
    if (!modeWords.contains(mode) || mode == mode_)
        return;
    mode_ = mode;
    Q_EMIT changed();
}

// Shared by the text setters, each passing its own member. Signalling only on a real change keeps
// a bound input that writes its text back from looping.
void AdminFeeRuleEditor::setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    Q_EMIT changed();
}

void AdminFeeRuleEditor::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    Q_EMIT changed();
}

// Keeps its own copy of the rule, so a reload of the grid behind the dialog cannot alter what is
// being edited. The signal comes last, once every field belongs to the new rule.
void AdminFeeRuleEditor::openFor(const OrderedJson &rule, const QString &title)
{
    rule_ = rule;
    title_ = title;
    error_.clear();
    busy_ = false;
    const QString mode = textOf(rule, "fee_mode");
    // Unlike setMode(), this takes a word outside the three as it came, and update() sends it back
    // unchanged unless the user picks another mode.
    mode_ = mode.isEmpty() ? QStringLiteral("percentage") : mode;
    percentage_ = fieldText(rule, "percentage_rate", 2);
    fixedAmount_ = fieldText(rule, "fixed_amount");
    minFee_ = fieldText(rule, "min_fee");
    maxFee_ = fieldText(rule, "max_fee");
    zorvaneShare_ = fieldText(rule, "zorvane_share_percent");
    partnerShare_ = fieldText(rule, "partner_share_percent");
    agencyShare_ = fieldText(rule, "agency_share_percent");
    active_ = AdminLabels::activeFlag(rule.find(u"is_active"));
    open_ = true;
    Q_EMIT changed();
}

// Does nothing when already closed and idle, so a session change can call it blindly. The typed
// texts stay until the next openFor() overwrites them.
void AdminFeeRuleEditor::close()
{
    if (!open_ && !busy_)
        return;
    open_ = false;
    busy_ = false;
    error_.clear();
    Q_EMIT changed();
}

void AdminFeeRuleEditor::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    Q_EMIT changed();
}

void AdminFeeRuleEditor::setError(const QString &text)
{
    if (error_ == text)
        return;
    error_ = text;
    Q_EMIT changed();
}

std::optional<OrderedJson> AdminFeeRuleEditor::update()
{
    AdminFeeRuleEdit edit;
    const std::pair<QString *, QString> fields[] = {
        {&edit.percentage, percentage_},          {&edit.fixedAmount, fixedAmount_},
        {&edit.minFee, minFee_},                  {&edit.maxFee, maxFee_},
        {&edit.zorvaneSharePercent, zorvaneShare_}, {&edit.partnerSharePercent, partnerShare_},
        {&edit.agencySharePercent, agencyShare_}};
    for (const auto &[target, text] : fields) {
        // The first unreadable field ends the check, and no body is built. The percentage is
        // handed on as typed, in percent, not as the stored rate.
        const std::optional<QString> value = AdminDecimal::fieldValue(text);
        if (!value) {
            setError(invalidNumberText);
            return std::nullopt;
        }
        *target = *value;
    }
    edit.feeMode = mode_;
    edit.isActive = active_;
    OrderedJson body = WalletAdminOperations::adminFeeRuleBody(edit);
    // The rule's identity goes back exactly as it came, number or text.
    const OrderedJson *id = rule_.find(u"fee_rule_id");
    body.set(QStringLiteral("fee_rule_id"), id ? *id : OrderedJson());
    // Removes the refusal left by an earlier attempt.
    setError(QString());
    return body;
}

// ---- the page ------------------------------------------------------------------

AdminBillingScreenState::AdminBillingScreenState(QObject *parent)
    : AdminBillingScreenState(AdminListScreen::appAdmin(), AdminListScreen::appAuth(), parent)
{
}

AdminBillingScreenState::AdminBillingScreenState(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , admin_(admin)
    , auth_(auth)
    , editor_(new AdminFeeRuleEditor(this))
{
    if (admin_) {
        // Noted before listening, so that a first notification within the same session does not
        // count as a change.
        seenGeneration_ = admin_->sessionGeneration();
        admin_->listen(this, [this] { sessionChanged(); });
    }
    // allowed() depends on the signed-in role, so its bindings must be read again when that
    // changes.
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AdminBillingScreenState::changed);
}

AdminBillingScreenState::~AdminBillingScreenState()
{
    ++loadGeneration_;
}

QString AdminBillingScreenState::operationLabel(const QString &word)
{
    static const QList<std::pair<QString, QString>> labels = {
        {QStringLiteral("deposit"), QStringLiteral("Depot")},
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
        {QStringLiteral("transfer"), QStringLiteral("Transfert local")},
        {QStringLiteral("agency_transfer"), QStringLiteral("Transfert agence")},
        {QStringLiteral("bank_withdrawal"), QStringLiteral("Retrait banque")},
        {QStringLiteral("exchange"), QStringLiteral("Change")},
        {QStringLiteral("payment"), QStringLiteral("Paiement")}};
    for (const auto &[key, label] : labels) {
        if (key == word)
            return label;
    }
    // An operation without a label shows its raw word rather than an empty title.
    return word;
}

QString AdminBillingScreenState::modeLabel(const QString &word)
{
    if (word == u"percentage")
        return QStringLiteral("Pourcentage");
    if (word == u"fixed")
        return QStringLiteral("Fixe");
    if (word == u"mixed")
        return QStringLiteral("Mixte");
    return word;
}

bool AdminBillingScreenState::allowed() const
{
    return auth_ && auth_->isSuperAdmin();
}

// The provider's own error hides the local one, which shows only when the provider has none.
QString AdminBillingScreenState::errorText() const
{
    if (admin_ && admin_->error())
        return *admin_->error();
    return localError_.value_or(QString());
}

// A row without a currency counts as USD, in the revenue sums as well as in the grid.
QString AdminBillingScreenState::currencyOf(const OrderedJson &rule) const
{
    const QString currency = textOf(rule, "currency");
    return currency.isEmpty() ? QStringLiteral("USD") : currency;
}

// Rows of the same currency are merged: USD fees of 1.25 and 0.75 give a single USD entry of 2.
QVariantList AdminBillingScreenState::revenue() const
{
    AdminDecimal::CurrencySums sums;
    for (const OrderedJson &row : revenue_)
        sums.add(currencyOf(row), plainOrZero(row, "fees"));
    QVariantList list;
    for (const auto &[currency, total] : sums.totals())
        list.append(QVariantMap{{QStringLiteral("currency"), currency},
                                {QStringLiteral("text"), financialMoneyText(total, currency)}});
    return list;
}

QString AdminBillingScreenState::rulesCountText() const
{
    return QString::number(rules_.size()) + QStringLiteral(" règles · consulter avant de modifier");
}

QVariantList AdminBillingScreenState::rules() const
{
    QVariantList list;
    for (int i = 0; i < rules_.size(); ++i) {
        const OrderedJson &rule = rules_.at(i);
        const QString currency = currencyOf(rule);
        // Same default as the dialog, so the grid and the editor name the same mode for a rule
        // without one.
        const QString mode = textOf(rule, "fee_mode").isEmpty() ? QStringLiteral("percentage") : textOf(rule, "fee_mode");
        const QString tier = textOf(rule, "tier_code");
        const QString percent = AdminDecimal::french(AdminDecimal::padded(AdminDecimal::shifted(plainOrZero(rule, "percentage_rate"), 2)));
        list.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("key"), QStringLiteral("fee-rule-") + QString::number(i)},
            {QStringLiteral("title"), operationLabel(textOf(rule, "operation_type")) + QStringLiteral(" · ") + currency},
            {QStringLiteral("subtitle"), percent + QStringLiteral(" % + ") + financialMoneyText(plainOrZero(rule, "fixed_amount"), currency)},
            {QStringLiteral("active"), AdminLabels::activeFlag(rule.find(u"is_active"))},
            {QStringLiteral("modeLine"), QStringLiteral("Mode : ") + modeLabel(mode) + QStringLiteral(" · niveau ")
                                             + (tier.isEmpty() || tier == u"all" ? QStringLiteral("tous") : tier)},
            {QStringLiteral("boundsLine"), QStringLiteral("Minimum ") + fieldText(rule, "min_fee") + QStringLiteral(" · maximum ")
                                               + fieldText(rule, "max_fee") + u' ' + currency},
            {QStringLiteral("expanded"), expanded_.contains(i)}});
    }
    return list;
}

// Runs on every notification of the provider, not only on a new session. The final signal is
// therefore unconditional, as errorText() reads the provider directly.
void AdminBillingScreenState::sessionChanged()
{
    if (!admin_)
        return;
    if (admin_->sessionGeneration() != seenGeneration_) {
        seenGeneration_ = admin_->sessionGeneration();
        // Makes a read still under way stale. Since that read will then leave without clearing
        // loading_, it is reset here.
        ++loadGeneration_;
        rules_.clear();
        revenue_.clear();
        expanded_.clear();
        localError_.reset();
        notice_.clear();
        loading_ = false;
        editor_->close();
    }
    Q_EMIT changed();
}

QCoro::Task<void> AdminBillingScreenState::loadSummary()
{
    if (!admin_ || !allowed())
        co_return;
    QPointer<AdminBillingScreenState> self(this);
    QPointer<AdminProvider> holder = admin_;
    const qint64 generation = holder->sessionGeneration();
    // Each read takes a number. If a second starts while the first waits, the first finds 1
    // against 2 and drops its answer, leaving loading_ to the newer one.
    const quint64 load = ++loadGeneration_;
    loading_ = true;
    localError_.reset();
    Q_EMIT changed();
    try {
        const OrderedJson answer = co_await holder->billingSummary();
        // The page may be destroyed during the wait, so self is tested before any member is
        // touched.
        if (!self || !holder || load != loadGeneration_ || holder->sessionGeneration() != generation)
            co_return;
        bool invalid = false;
        rules_ = objectsUnder(answer, u"fee_rules", &invalid);
        revenue_ = objectsUnder(answer, u"revenue_summary", &invalid);
        // Opened rows are remembered by position, which may mean another rule in the new list.
        expanded_.clear();
        // A list that was readable is still shown beside the message.
        if (invalid)
            localError_ = QStringLiteral("La facturation reçue est invalide. Actualisez cette page.");
    } catch (const std::exception &) {
        if (!self || load != loadGeneration_)
            co_return;
        localError_ = QStringLiteral("Le chargement a échoué. Vérifiez la connexion puis réessayez.");
    }
    loading_ = false;
    Q_EMIT changed();
}

void AdminBillingScreenState::load()
{
    // Read again on purpose: the grid now tells what became of a change.
    if (!notice_.isEmpty()) {
        notice_.clear();
        Q_EMIT changed();
    }
    // Not awaited: the task starts at once and runs on by itself, handling a failed request
    // inside.
    loadSummary();
}

void AdminBillingScreenState::toggle(int index)
{
    if (expanded_.contains(index))
        expanded_.remove(index);
    else
        expanded_.insert(index);
    Q_EMIT changed();
}

void AdminBillingScreenState::edit(int index)
{
    if (index < 0 || index >= rules_.size() || !allowed())
        return;
    // Ties the dialog to the session that opened it; saveEdit() sends nothing once the key
    // differs.
    editKey_ = AdminSessionGuard::capture(admin_, auth_);
    const OrderedJson &rule = rules_.at(index);
    editor_->openFor(rule, operationLabel(textOf(rule, "operation_type")));
}

void AdminBillingScreenState::cancelEdit()
{
    editor_->close();
}

void AdminBillingScreenState::save()
{
    saveEdit();
}

QCoro::Task<void> AdminBillingScreenState::saveEdit()
{
    // The busy test stops a second press from sending the same change twice.
    if (!editor_->isOpen() || editor_->isBusy() || !admin_ || !allowed()
        || AdminSessionGuard::capture(admin_, auth_) != editKey_)
        co_return;
    const std::optional<OrderedJson> update = editor_->update();
    if (!update)
        co_return;
    QPointer<AdminBillingScreenState> self(this);
    QPointer<AdminProvider> holder = admin_;
    // A copy, because edit() may overwrite editKey_ during the wait.
    const AdminViewerKey key = editKey_;
    editor_->setBusy(true);
    try {
        QCoro::Task<WriteOutcome> saving = holder->updateFeeRule(*update);
        const WriteOutcome outcome = co_await std::move(saving);
        if (!self)
            co_return;
        // The outcome belongs to the earlier session, so the dialog closes without showing it.
        if (!holder || AdminSessionGuard::capture(holder, auth_) != key) {
            editor_->close();
            co_return;
        }
        editor_->setBusy(false);
        if (outcome.isRefused()) {
            // The dialog stays open with the typed texts, ready to be corrected and sent again.
            editor_->setError(outcome.text());
        } else {
            // Carried out, held for a second root (with the service's text),
            // or not confirmed: the grid is read again, never sent twice.
            notice_.clear();
            if (outcome.isHeld())
                notice_ = outcome.text();
            else if (outcome.isNotConfirmed())
                notice_ = uncheckedText;
            noticeHeld_ = outcome.isHeld();
            editor_->close();
            // Calls loadSummary() and not load(), which would wipe the notice just set.
            loadSummary();
        }
    } catch (const std::exception &) {
        if (!self)
            co_return;
        editor_->setBusy(false);
        editor_->setError(QStringLiteral("La règle n’a pas pu être enregistrée."));
    }
    Q_EMIT changed();
}
