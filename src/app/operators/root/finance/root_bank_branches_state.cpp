/*
 * Loads the branches of one partner bank for display and edits one of them on request. `open`
 * takes the current root and its session epoch, then a load fills `branches_`, which `rows`
 * formats and `bindEditor` copies into an editor. The editor works on its own texts, which `body`
 * turns into the request that `saveNow` sends through the root; it then ends with `finished` or
 * stays shown with a message. In both states an awaited answer counts only if the object is still
 * there and its generation is unchanged, and a changed session epoch closes the dialog.
 */
#include "root_bank_branches_state.h"

#include "root_finance_rules.h"

#include "operators/root/workspace/root_provider.h"

#include <QVariantMap>

using RootFinanceRules::SaveEnd;
using RootFinanceRules::awaitSave;
using RootFinanceRules::textOf;

namespace {

// The editable texts of a branch. A key added here also needs a limit in `setText`, where a
// missing one reads as 0 and cuts the text to nothing.
const char *const branchKeys[] = {"branch_name", "city", "province", "address_line"};

} // namespace

RootBankBranchesState::RootBankBranchesState(QObject *parent)
    : QObject(parent)
{
}

RootBankBranchesState::~RootBankBranchesState()
{
    ++generation_;
}

void RootBankBranchesState::open(const OrderedJson &bank)
{
    root_ = RootProvider::current();
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    bank_ = bank;
    // Emptied here because a failed load keeps the rows it finds, which would leave the former
    // bank's branches under the new title.
    branches_.clear();
    error_.clear();
    shown_ = true;
    ++generation_;
    Q_EMIT changed();
    load();
}

QString RootBankBranchesState::title() const
{
    QString name = textOf(bank_, u"bank_name");
    if (name.isEmpty())
        name = textOf(bank_, u"name");
    return QStringLiteral("Guichets · ") + name;
}

// One row per branch in the order of `branches_`, so a row's index can be passed to `bindEditor`
// as it is.
QVariantList RootBankBranchesState::rows() const
{
    QVariantList out;
    for (const OrderedJson &branch : branches_) {
        QStringList parts;
        // Blank parts drop out: "12 avenue A", an empty city and the province "Kinshasa" give "12
        // avenue A, Kinshasa", with no stray comma.
        for (const char *key : {"address_line", "city", "province"}) {
            const QString text = textOf(branch, QString::fromLatin1(key)).trimmed();
            if (!text.isEmpty())
                parts << text;
        }
        out.append(QVariantMap{
            {QStringLiteral("name"), textOf(branch, u"branch_name")},
            {QStringLiteral("address"), parts.isEmpty() ? QStringLiteral("Adresse non renseignée") : parts.join(QStringLiteral(", "))},
            {QStringLiteral("state"), RootFinanceRules::isActive(branch.value(u"is_active")) ? QStringLiteral("Actif")
                                                                                           : QStringLiteral("Inactif")}});
    }
    return out;
}

void RootBankBranchesState::load()
{
    QCoro::Task<void> running = loadNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootBankBranchesState::loadNow()
{
    if (!root_ || !shown_)
        co_return;
    QPointer<RootBankBranchesState> self(this);
    QPointer<RootProvider> root = root_;
    // Each load takes a new number, so when two overlap the earlier answer is dropped; `open` and
    // `dismiss` advance it too.
    const quint64 generation = ++generation_;
    loading_ = true;
    error_.clear();
    Q_EMIT changed();
    std::optional<OrderedJson> answer;
    try {
        QCoro::Task<std::optional<OrderedJson>> read = root->listPartnerBankBranches(textOf(bank_, u"bank_id"));
        answer = co_await std::move(read);
    } catch (const std::exception &) {
        answer.reset();
    }
    // `self` is tested first, since the members may be gone after the wait. An outdated answer
    // leaves `loading_` alone, as a newer load may still be running.
    if (!self || !shown_ || generation != generation_)
        co_return;
    loading_ = false;
    if (!root || root->sessionEpoch() != epoch_) {
        // Another root session: the dialog goes without a word.
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT closeRequested();
        co_return;
    }
    // No answer covers both an exception and an empty result.
    if (!answer) {
        const QString held = root->errorText();
        error_ = held.isEmpty() ? QStringLiteral("Chargement des guichets impossible.") : held;
    } else {
        branches_ = RootFinanceRules::objectRows(*answer, u"branches");
    }
    Q_EMIT changed();
}

void RootBankBranchesState::bindEditor(QObject *editor, int index) const
{
    auto *state = qobject_cast<RootBankBranchEditorState *>(editor);
    if (!state)
        return;
    // Stays empty for every index outside the list, not just -1. The editor gets a copy, so a
    // later reload does not change what is being edited.
    std::optional<OrderedJson> branch;
    if (index >= 0 && index < branches_.size())
        branch = branches_.at(index);
    state->open(bank_, branch);
}

void RootBankBranchesState::dismiss()
{
    shown_ = false;
    ++generation_;
}

RootBankBranchEditorState::RootBankBranchEditorState(QObject *parent)
    : QObject(parent)
{
}

RootBankBranchEditorState::~RootBankBranchEditorState()
{
    ++generation_;
}

void RootBankBranchEditorState::open(const OrderedJson &bank, std::optional<OrderedJson> branch)
{
    root_ = RootProvider::current();
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    bank_ = bank;
    branch_ = std::move(branch);
    texts_.clear();
    // All four keys are inserted even for a new branch, because `setText` accepts just the keys
    // already present.
    for (const char *key : branchKeys)
        texts_.insert(QString::fromLatin1(key), branch_ ? textOf(*branch_, QString::fromLatin1(key)) : QString());
    active_ = branch_ && RootFinanceRules::isActive(branch_->value(u"is_active"));
    // The answer to an earlier opening's save is dropped without touching `saving_`, so the flag
    // has to be cleared here.
    saving_ = awaiting_ = false;
    nameError_.clear();
    message_.clear();
    shown_ = true;
    ++generation_;
    Q_EMIT changed();
}

QString RootBankBranchEditorState::title() const
{
    return branch_ ? QStringLiteral("Modifier le guichet") : QStringLiteral("Nouveau guichet");
}

// All three conditions must hold before the switch may move. A new branch opens inactive, so one
// added to a certified bank without an active subscription is sent with is_active false.
bool RootBankBranchEditorState::bankReady() const
{
    return textOf(bank_, u"certification_status") == u"certified" && textOf(bank_, u"subscription_status") == u"active"
        && RootFinanceRules::isActive(bank_.value(u"is_active"));
}

void RootBankBranchEditorState::setActive(bool active)
{
    if (active == active_ || !canToggle())
        return;
    active_ = active;
    Q_EMIT changed();
}

void RootBankBranchEditorState::setText(const QString &key, const QString &text)
{
    if (!texts_.contains(key) || saving_ || awaiting_)
        return;
    static const QHash<QString, int> limits{{QStringLiteral("branch_name"), 150},
                                            {QStringLiteral("city"), 90},
                                            {QStringLiteral("province"), 90},
                                            {QStringLiteral("address_line"), 180}};
    // The limit counts UTF-16 units: a branch_name of 160 keeps its first 150.
    texts_.insert(key, text.left(limits.value(key)));
}

// For an existing branch the switch is compared with the received state, so moving it there and
// back leaves is_active out.
OrderedJson RootBankBranchEditorState::body() const
{
    OrderedJson body = OrderedJson::object();
    for (const char *key : branchKeys)
        body.set(QString::fromLatin1(key), OrderedJson(texts_.value(QString::fromLatin1(key)).trimmed()));
    if (!branch_) {
        body.set(QStringLiteral("is_active"), OrderedJson(active_));
        return body;
    }
    // The switch goes only when touched; `expected` holds the branch as
    // received, so the service refuses a change made on a stale copy.
    if (active_ != RootFinanceRules::isActive(branch_->value(u"is_active")))
        body.set(QStringLiteral("is_active"), OrderedJson(active_));
    // These are the received values, not the trimmed ones: a stored city " Goma " is expected as "
    // Goma " while the body sends "Goma".
    OrderedJson expected = OrderedJson::object();
    for (const char *key : branchKeys)
        expected.set(QString::fromLatin1(key), branch_->value(QString::fromLatin1(key)));
    expected.set(QStringLiteral("is_active"), branch_->value(u"is_active"));
    body.set(QStringLiteral("expected"), expected);
    return body;
}

void RootBankBranchEditorState::save()
{
    QCoro::Task<void> running = saveNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootBankBranchEditorState::saveNow()
{
    if (saving_ || awaiting_ || !shown_ || !root_)
        co_return;
    nameError_ = branchName().trimmed().isEmpty() ? QStringLiteral("Nom du guichet requis.") : QString();
    if (!nameError_.isEmpty()) {
        Q_EMIT changed();
        co_return;
    }
    QPointer<RootBankBranchEditorState> self(this);
    QPointer<RootProvider> root = root_;
    // Not advanced here, unlike in `loadNow`: the number stands for the opening, and one save at a
    // time runs within it.
    const quint64 generation = generation_;
    // Tested before sending, so an edit begun in one session does not go out under another.
    if (root->sessionEpoch() != epoch_) {
        shown_ = false;
        Q_EMIT finished(false);
        co_return;
    }
    saving_ = true;
    message_.clear();
    Q_EMIT changed();
    const QString bankId = textOf(bank_, u"bank_id");
    std::optional<QString> branchId;
    if (branch_ && !textOf(*branch_, u"branch_id").isEmpty())
        branchId = textOf(*branch_, u"branch_id");
    // Built once `saving_` is set, when `setText` and `setActive` already refuse changes. It lives
    // in the coroutine, so it lasts through the wait.
    const OrderedJson sent = body();
    QCoro::Task<SaveEnd> request = awaitSave(root->savePartnerBankBranch(bankId, branchId, sent));
    const SaveEnd end = co_await std::move(request);
    // Using `this` after the wait holds because `takeAnswer` calls this only once it has found the
    // editor still there.
    const auto closed = [this] {
        Q_EMIT changed();
        Q_EMIT finished(false);
    };
    if (!takeAnswer(self.data(), generation, root, closed))
        co_return;
    if (end.confirmed && !end.failed) {
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(true);
        co_return;
    }
    // `takeAnswer` returned true, so `root` is still there. Waiting for the other root keeps the
    // editor shown but locked; after a refusal the texts stay and can be saved again.
    awaiting_ = !end.failed && root->partnerBankActionRequiresApproval();
    if (awaiting_) {
        const std::optional<QString> message = root->partnerBankActionMessage();
        message_ = message && !message->isEmpty() ? *message : QStringLiteral("Demande en attente de la validation de l’autre root.");
    } else {
        const QString held = end.failed ? QString() : root->errorText();
        message_ = held.isEmpty() ? QStringLiteral("Enregistrement impossible.") : held;
    }
    Q_EMIT changed();
}

void RootBankBranchEditorState::dismiss()
{
    // Closing during a save would change the generation, and the answer would be dropped without
    // `finished`.
    if (saving_)
        return;
    shown_ = false;
    ++generation_;
    Q_EMIT changed();
}
