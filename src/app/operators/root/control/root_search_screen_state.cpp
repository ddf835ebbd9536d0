/*
 * Searches for the trimmed text through the root provider and keeps the matches as a list of maps
 * for the page. search starts the runSearch coroutine, which empties the list at once if the text
 * is too short or no provider exists, and otherwise waits for the answer. Text and session are
 * compared again after the wait, before the matches are published.
 */
#include "root_search_screen_state.h"

#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"

#include <QPointer>

RootSearchScreenState::RootSearchScreenState(QObject *parent)
    : QObject(parent)
{
}

void RootSearchScreenState::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged();
}

RootProvider *RootSearchScreenState::holder() const
{
    return holder_ ? holder_ : RootProvider::current();
}

void RootSearchScreenState::search()
{
    QCoro::Task<void> running = runSearch();
    Q_UNUSED(running);
}

void RootSearchScreenState::clear()
{
    setText(QString());
    if (results_.isEmpty())
        return;
    results_.clear();
    Q_EMIT changed();
}

QCoro::Task<void> RootSearchScreenState::runSearch()
{
    // A call during a running search is ignored, not queued.
    if (searching_)
        co_return;
    const QString query = text_.trimmed();
    QPointer<RootProvider> root = holder();
    if (query.size() < 2 || !root) {
        results_.clear();
        Q_EMIT changed();
        co_return;
    }
    QPointer<RootSearchScreenState> self(this);
    const qint64 epoch = root->sessionEpoch();
    searching_ = true;
    Q_EMIT changed();
    root->clearError();
    QCoro::Task<OrderedJson> reading = root->globalSearch(query, limit);
    const OrderedJson answer = co_await std::move(reading);
    if (!self)
        co_return;
    // If "mar" was sent and the field now reads "mari", the answer is dropped; "mar " still
    // matches, because both sides are trimmed.
    const bool current = root && root->sessionEpoch() == epoch && text_.trimmed() == query;
    results_.clear();
    if (current)
        results_ = RootRecordRules::listOfMaps(answer.toQJson().toObject().value(QStringLiteral("results")).toVariant());
    searching_ = false;
    Q_EMIT changed();
}
