/*
 * Loads the receipt journal from the root provider and exposes its counters and receipts to QML. A
 * load takes the trimmed search text and the session epoch, waits for the answer, then replaces
 * the stored data, from which the getters compute on each read. The error text stays in the
 * provider, whose change signal is relayed as this object's own.
 */
#include "root_receipt_proof_journal_state.h"

#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "foundation/shell/variant_numbers.h"

#include <cmath>
#include <optional>

qint64 ReceiptProofJournal::count(const QVariant &value)
{
    // Integers are taken first so that large ones never pass through a double and lose digits.
    if (holdsWholeNumber(value))
        return value.toLongLong();
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        // 12.9 gives 12 and -3.7 gives -3. The bound keeps the cast within qint64; NaN, infinities
        // and larger values give 0.
        return std::isfinite(number) && std::abs(number) < 9.0e15 ? qint64(std::trunc(number)) : 0;
    }
    case QMetaType::QString: {
        bool ok = false;
        // " 12 " gives 12, while "12.5" is no integer text and gives 0.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    default:
        return 0;
    }
}

RootReceiptProofJournalState::RootReceiptProofJournalState(QObject *parent)
    : QObject(parent)
{
    setHolder(RootProvider::current());
}

void RootReceiptProofJournalState::setHolder(RootProvider *holder)
{
    // Without this, a replaced holder would go on triggering refreshes here.
    if (holderConnection_)
        disconnect(holderConnection_);
    holder_ = holder;
    if (holder)
        holderConnection_ = connect(holder, &RootProvider::changed, this, &RootReceiptProofJournalState::changed);
    Q_EMIT changed();
}

RootProvider *RootReceiptProofJournalState::holder() const
{
    return holder_;
}

void RootReceiptProofJournalState::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged();
}

QString RootReceiptProofJournalState::error() const
{
    return holder_ ? holder_->errorText() : QString();
}

QStringList RootReceiptProofJournalState::counters() const
{
    // Before the first answer the summary is an empty map, so the four counters read 0.
    const QVariantMap summary = data_.value(QStringLiteral("summary")).toMap();
    const auto counter = [&summary](const char *key, const char *word) {
        return QString::number(ReceiptProofJournal::count(summary.value(QLatin1String(key)))) + QLatin1String(word);
    };
    return {counter("total", " operations"), counter("with_qr_or_code", " QR/codes"),
            counter("with_external_proof", " preuves"), counter("disputed", " litiges")};
}

QVariantList RootReceiptProofJournalState::receipts() const
{
    return RootRecordRules::listOfMaps(data_.value(QStringLiteral("receipts")));
}

void RootReceiptProofJournalState::load()
{
    // The coroutine starts at once and goes on after its task handle is dropped.
    QCoro::Task<void> running = runLoad();
    Q_UNUSED(running);
}

void RootReceiptProofJournalState::clear()
{
    setText(QString());
    load();
}

QCoro::Task<void> RootReceiptProofJournalState::runLoad()
{
    QPointer<RootProvider> root = holder();
    // A load asked while another runs is dropped, not queued.
    if (running_ || !root)
        co_return;
    QPointer<RootReceiptProofJournalState> self(this);
    const qint64 epoch = root->sessionEpoch();
    // The query is fixed before the wait, so typing meanwhile does not alter this reading.
    const QString query = text_.trimmed();
    running_ = true;
    loading_ = true;
    Q_EMIT changed();
    root->clearError();
    // A blank search passes no value rather than an empty text.
    std::optional<QString> search;
    if (!query.isEmpty())
        search = query;
    QCoro::Task<OrderedJson> reading = root->receiptProofJournal(search);
    const OrderedJson answer = co_await std::move(reading);
    // This object may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self)
        co_return;
    data_.clear();
    // An answer of an older root session shows an empty journal.
    if (root && root->sessionEpoch() == epoch)
        data_ = answer.toQJson().toObject().toVariantMap();
    // Both flags fall whatever the answer was; otherwise the next load would be refused.
    running_ = false;
    loading_ = false;
    Q_EMIT changed();
}
