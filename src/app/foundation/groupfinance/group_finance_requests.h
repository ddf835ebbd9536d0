#pragma once

// What the group-finance services (family households, shared expenses) send
// and read alike: requests made for one acting user, a page of the lists,
// and the answer's envelope ({success, data} or its error text).

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/write_outcome.h"

#include <QCoroTask>

#include <QList>
#include <QString>

class HttpClient;

namespace GroupFinanceRequests {

// Options of a request sent for `actorId` only (the client drops the answer
// when another user is signed in by then).
RequestOptions forActor(const QString &actorId);
// A POST of `body` to `path` through the write door, for `actorId` only, on
// `item`; a write whose answer never came ends in `interruptedText`.
QCoro::Task<WriteOutcome> writeForActor(HttpClient &http, QString path, OrderedJson body, QString actorId,
                                        QString item, QString interruptedText);
// `offset` and `limit` of one page.
OrderedJson pageQuery(int offset, int limit);
// The envelope's `error` when present and not null, else its `message`,
// else `fallback`.
QString errorText(const OrderedJson &body, const QString &fallback);

// Only the boolean true in a page's `has_more` says more follow.
bool hasMore(const OrderedJson &page);
// Appends the rows of `page` whose `idKey` value is neither held nor met
// earlier in the page, in page order.
void merge(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey);

// Each service's own words for an answer it cannot use.
struct EnvelopeTexts {
    QString notConfirmed;     // success not true, and no error text
    QString incompleteAnswer; // the answer is not an object
    QString incompleteData;   // no `data` object
    QString interrupted;      // no answer at all
};

// The `data` object of a successful answer; a refusal, an unreadable answer
// or no answer at all raises a WalletException in those words (the
// client's own refusals pass through as they are).
QCoro::Task<OrderedJson> answerData(QCoro::Task<HttpResponse> call, EnvelopeTexts texts);

} // namespace GroupFinanceRequests
