/*
 * Reads the register one page at a time: a new screen, filter or page step adjusts the state and
 * calls start(), which launches read() without waiting for it. rows_ keeps the whole answer, while
 * the cards, the empty state and the copy work on the part that shown() selects. sequence_ numbers
 * the reads so that an outdated one cannot write its answer, and current() ties answers to the
 * scope taken in setScreen().
 */
#include "treasury_register_state.h"

#include "operators/root/workspace/root_tier_review.h"
#include "root_legal_screen_state.h"
#include "root_legal_treasury.h"


TreasuryRegisterState::TreasuryRegisterState(QObject *parent)
    : QObject(parent)
{
}

TreasuryRegisterState::~TreasuryRegisterState()
{
    ++sequence_;
}

void TreasuryRegisterState::setScreen(RootLegalScreenState *screen)
{
    if (screen_ == screen)
        return;
    screen_ = screen;
    // scope_ is written only here. If the screen or the viewer later moves to another scope,
    // current() is false for as long as they differ, and nothing is read or copied.
    scope_ = screen ? screen->viewerScope() : QString();
    filters_.clear();
    offset_ = 0;
    rows_.clear();
    Q_EMIT changed();
    if (screen)
        start();
}

bool TreasuryRegisterState::current() const
{
    return screen_ && screen_->viewerScope() == scope_ && rootTierViewerScope() == scope_ && screen_->service();
}

// canNext() counts rows_, not this list: a full answer of 50 rows with 3 in the register still
// lets the user go on to the next page.
QList<OrderedJson> TreasuryRegisterState::shown() const
{
    QList<OrderedJson> rows;
    for (const OrderedJson &row : rows_)
        if (RootLegalTreasury::inRegister(row))
            rows.append(row);
    return rows;
}

QVariantList TreasuryRegisterState::cards() const
{
    QVariantList cards;
    const QList<OrderedJson> obligations = screen_ && screen_->dossier() ? screen_->dossier()->obligations : QList<OrderedJson>();
    // Taken once before the loop so that the cards of a page share the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const OrderedJson &row : shown())
        cards.append(RootLegalTreasury::occurrenceCard(row, obligations, true, now));
    return cards;
}

QVariantMap TreasuryRegisterState::filters() const
{
    QVariantMap map;
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void TreasuryRegisterState::setFilter(const QString &key, const QString &value)
{
    // read() sends these keys as query field names unchanged, so this list decides what may reach
    // the query. A blank value removes the filter instead of sending an empty one.
    static const QStringList keys{QStringLiteral("beneficiary_key"), QStringLiteral("currency"), QStringLiteral("status"),
                                  QStringLiteral("period_key")};
    if (!keys.contains(key))
        return;
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        filters_.remove(key);
    else
        filters_.insert(key, trimmed);
    // The offset counted rows of the previous selection, so a changed filter starts again from the
    // first page.
    offset_ = 0;
    start();
}

void TreasuryRegisterState::page(int step)
{
    if (step != 1 && step != -1)
        return;
    // Both checks also fail while a read runs. Since steps are 50 and start from 0, the offset
    // stays a multiple of 50 and never goes below 0.
    if ((step < 0 && !canPrevious()) || (step > 0 && !canNext()))
        return;
    offset_ += step * pageSize;
    start();
}

void TreasuryRegisterState::retry()
{
    start();
}

void TreasuryRegisterState::start()
{
    QCoro::Task<void> running = read();
    Q_UNUSED(running);
}

QCoro::Task<void> TreasuryRegisterState::read()
{
    const quint64 sequence = ++sequence_;
    rows_.clear();
    failed_ = false;
    reading_ = current();
    notice_.clear();
    Q_EMIT changed();
    if (!reading_)
        co_return;
    OrderedJson query = OrderedJson::object();
    for (auto it = filters_.cbegin(); it != filters_.cend(); ++it)
        query.set(it.key(), OrderedJson(it.value()));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset_));
    query.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    QPointer<TreasuryRegisterState> self(this);
    std::optional<QList<OrderedJson>> page;
    try {
        QCoro::Task<QList<OrderedJson>> reading = screen_->service()->occurrences(screen_->actorId(), std::move(query));
        page = co_await std::move(reading);
    } catch (...) {
        page.reset();
    }
    // self comes first, because sequence_ cannot be read once the object is gone. If reads 4 and 5
    // overlap, read 4 finds sequence_ at 5 and leaves the rows and flags to read 5.
    if (!self || sequence_ != sequence || !current())
        co_return;
    reading_ = false;
    // Only a read that threw leaves page without a value; an answer with no rows is a success and
    // shows as empty, not failed.
    failed_ = !page;
    rows_ = page.value_or(QList<OrderedJson>());
    Q_EMIT changed();
}

void TreasuryRegisterState::copy()
{
    if (!current() || !canCopy())
        return;
    const QString text = RootLegalTreasury::registerCopy(shown());
    const bool copied = RootLegalScreenState::putOnClipboard(text);
    // Checked again after the clipboard call so that the notice does not appear under another
    // scope.
    if (!current())
        return;
    notice_ = copied ? QStringLiteral("Page du registre copiée en CSV.") : QStringLiteral("La copie du registre a échoué.");
    Q_EMIT changed();
}
