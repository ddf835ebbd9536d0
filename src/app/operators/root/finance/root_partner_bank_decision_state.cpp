/*
 * Runs the dialog that certifies a partner bank or changes its subscription status. open() takes
 * the bank record and remembers the provider and its session epoch; options() then decides which
 * choices are offered, and both setStatus() and statusIndex() go by that list. submitNow() sends
 * the choice and sorts the outcome into applied, waiting for approval, refused, or session
 * changed. The generation number ties an answer to the opening it was sent from, so open() must
 * come before submit() and an answer arriving after dismiss() is dropped.
 */
#include "root_partner_bank_decision_state.h"

#include "root_finance_rules.h"

#include "professional/bankdesk/partner_bank.h"
#include "operators/root/workspace/root_provider.h"

using RootFinanceRules::textOf;

namespace {

// Each pair is the word sent to the service and the French label shown. The order here is the
// order of the choices, and so what statusIndex() counts.
const std::pair<const char *, const char *> decisions[] = {
    {"certified", "Certifier"}, {"pending_review", "En révision"}, {"rejected", "Rejeter"}, {"suspended", "Suspendre"}};
// Also the list of words open() accepts as a current status, so a word added here becomes both
// selectable and recognised.
const std::pair<const char *, const char *> statuses[] = {
    {"pending", "En attente"}, {"active", "Actif"}, {"suspended", "Suspendu"}, {"terminated", "Résilié"}};

} // namespace

RootPartnerBankDecisionState::RootPartnerBankDecisionState(QObject *parent)
    : QObject(parent)
{
}

RootPartnerBankDecisionState::~RootPartnerBankDecisionState()
{
    ++generation_;
}

void RootPartnerBankDecisionState::open(const OrderedJson &bank, bool certification)
{
    root_ = RootProvider::current();
    // The session the decision belongs to. submitNow() compares it before sending and again after
    // the answer.
    epoch_ = root_ ? root_->sessionEpoch() : -1;
    bank_ = bank;
    certification_ = certification;
    // An answer still awaited from an earlier opening now carries an old number and cannot alter
    // this one.
    ++generation_;
    status_ = QStringLiteral("pending");
    if (certification_) {
        status_ = QStringLiteral("certified");
    } else {
        // The bank's present status is preselected if it is one of the four known words; an empty
        // or unknown one leaves "pending" selected.
        const QString current = textOf(bank_, u"subscription_status");
        for (const auto &[word, label] : statuses)
            if (current == QLatin1String(word))
                status_ = current;
    }
    notes_.clear();
    error_.clear();
    submitting_ = false;
    shown_ = true;
    Q_EMIT changed();
}

void RootPartnerBankDecisionState::setCertification(bool certification)
{
    if (certification == certification_)
        return;
    certification_ = certification;
    Q_EMIT changed();
}

QString RootPartnerBankDecisionState::title() const
{
    if (!certification_)
        return QStringLiteral("Changer le statut");
    return PartnerBankRules::isProvisional(&bank_) ? QStringLiteral("Activation provisoire")
                                                   : QStringLiteral("Certification Zorvane");
}

QString RootPartnerBankDecisionState::bankName() const
{
    return textOf(bank_, u"bank_name");
}

QVariantMap RootPartnerBankDecisionState::bank() const
{
    return bank_.toQJson().toVariant().toMap();
}

bool RootPartnerBankDecisionState::certified() const
{
    // Reads the bank's record, not the choice in progress, so selecting "certified" in the dialog
    // does not change the answer.
    return textOf(bank_, u"certification_status") == u"certified";
}

QVariantList RootPartnerBankDecisionState::options() const
{
    QVariantList out;
    const bool provisional = PartnerBankRules::isProvisional(&bank_);
    if (certification_) {
        for (const auto &[word, label] : decisions) {
            const QString value = QString::fromLatin1(word);
            // Only the label differs for a provisional bank; the value sent is still "certified".
            const QString text = value == u"certified" && provisional ? QStringLiteral("Activer provisoirement")
                                                                      : QString::fromUtf8(label);
            out.append(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("value"), value},
                                   {QStringLiteral("enabled"), true}});
        }
        return out;
    }
    for (const auto &[word, label] : statuses) {
        const QString value = QString::fromLatin1(word);
        out.append(QVariantMap{{QStringLiteral("text"), QString::fromUtf8(label)},
                               {QStringLiteral("value"), value},
                               {QStringLiteral("enabled"), value != u"active" || certified()}});
    }
    return out;
}

int RootPartnerBankDecisionState::statusIndex() const
{
    const QVariantList entries = options();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).toMap().value(QStringLiteral("value")).toString() == status_)
            return i;
    // No row matches, so nothing is shown as selected.
    return -1;
}

void RootPartnerBankDecisionState::setStatus(const QString &status)
{
    // The choice is frozen while a request is running, so the status on screen remains the one
    // that was sent.
    if (submitting_ || status == status_)
        return;
    for (const QVariant &entry : options()) {
        const QVariantMap option = entry.toMap();
        // A word that is not offered, or is offered but disabled, is ignored: "active" for an
        // uncertified bank leaves status_ as it was.
        if (option.value(QStringLiteral("value")).toString() == status && option.value(QStringLiteral("enabled")).toBool()) {
            status_ = status;
            Q_EMIT changed();
            return;
        }
    }
}

bool RootPartnerBankDecisionState::showCertificationHint() const
{
    return !certification_ && !certified();
}

void RootPartnerBankDecisionState::setNotes(const QString &notes)
{
    if (notes == notes_)
        return;
    // Text beyond 1000 characters is cut off without an error.
    notes_ = notes.left(1000);
    Q_EMIT changed();
}

void RootPartnerBankDecisionState::submit()
{
    QCoro::Task<void> running = submitNow();
    Q_UNUSED(running);
}

QCoro::Task<void> RootPartnerBankDecisionState::submitNow()
{
    // A second click during a request, a closed dialog or a missing provider ends here without a
    // signal.
    if (submitting_ || !shown_ || !root_)
        co_return;
    QPointer<RootPartnerBankDecisionState> self(this);
    QPointer<RootProvider> root = root_;
    const quint64 generation = generation_;
    // The session changed since open(), so the decision is not sent under the new one. The empty
    // message tells the listener there is nothing to report.
    if (root->sessionEpoch() != epoch_) {
        shown_ = false;
        Q_EMIT finished(false, QString());
        co_return;
    }
    submitting_ = true;
    error_.clear();
    Q_EMIT changed();
    // Two flags, because a request that threw must not be followed by reading the provider's
    // pending state or error text, which may stem from an earlier action.
    bool ok = false;
    bool failed = false;
    try {
        if (certification_) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("bank_id"), bank_.value(u"bank_id"));
            body.set(QStringLiteral("certification_status"), OrderedJson(status_));
            // Only a certification carries notes; the status change below sends just the bank's id
            // and the new word.
            body.set(QStringLiteral("notes"), OrderedJson(notes_.trimmed()));
            QCoro::Task<bool> request = root->certifyPartnerBank(body);
            ok = co_await std::move(request);
        } else {
            QCoro::Task<bool> request = root->togglePartnerBankStatus(textOf(bank_, u"bank_id"), status_);
            ok = co_await std::move(request);
        }
    } catch (const std::exception &) {
        failed = true;
    }
    // self comes first, since the other tests read members. Beyond this point the answer belongs
    // to the dialog still open.
    if (!self || generation != generation_ || !shown_)
        co_return;
    submitting_ = false;
    // A change of root session meanwhile: the dialog goes without a word.
    if (!root || root->sessionEpoch() != epoch_) {
        shown_ = false;
        Q_EMIT changed();
        Q_EMIT finished(false, QString());
        co_return;
    }
    // Waiting for approval is not a refusal: ok is false, yet the dialog closes as it does on
    // success.
    const bool pending = !failed && root->partnerBankActionRequiresApproval();
    if (!ok && !pending) {
        const std::optional<QString> held = failed ? std::nullopt : root->partnerBankActionError();
        // The provider's own text is preferred, and the general sentence covers an exception or an
        // empty text. The dialog stays open with status and notes kept for another try.
        error_ = held && !held->isEmpty() ? *held : QStringLiteral("La modification n’a pas pu être confirmée. Réessayez.");
        Q_EMIT changed();
        co_return;
    }
    const std::optional<QString> message = root->partnerBankActionMessage();
    const QString fallback = ok ? QStringLiteral("Modification appliquée.")
                                : QStringLiteral("Demande enregistrée. La validation explicite d’un autre root est nécessaire ; "
                                                 "le statut actuel reste affiché.");
    shown_ = false;
    Q_EMIT changed();
    // The listener can tell the endings apart: true is applied, false with a message is waiting
    // for approval, and false with an empty message is a changed session.
    Q_EMIT finished(ok, message && !message->isEmpty() ? *message : fallback);
}

void RootPartnerBankDecisionState::dismiss()
{
    shown_ = false;
    // Makes submitNow() ignore an answer still on its way. The request itself is not called back,
    // and finished is not emitted.
    ++generation_;
    submitting_ = false;
    Q_EMIT changed();
}
