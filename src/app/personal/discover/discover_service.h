#pragma once

// The client of the public discovery directory. Reading the catalogue, one
// publication or a batch needs no session: those requests go through a
// transport of this service's own, with no hook, no session, account or
// epoch header, and no redirect followed. Following a deadline belongs to
// the signed-in user and goes through the wallet's HttpClient with the actor
// check (refused offline like any other change).

#include "client/outcomes/write_outcome.h"
#include "personal/discover/discover_item.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class HttpClient;
class PublicReader;

struct DiscoverListQuery {
    std::optional<QString> cursor;
    std::optional<QString> kind;
    std::optional<QString> location;
    QString q;
    QString sort = QStringLiteral("recent");
    std::optional<QString> status;
};

class DiscoverService
{
public:
    static constexpr int maxBatch = 24;

    // Public requests go to `client`'s base address.
    explicit DiscoverService(HttpClient &client);
    ~DiscoverService();
    DiscoverService(const DiscoverService &) = delete;
    DiscoverService &operator=(const DiscoverService &) = delete;

    QCoro::Task<DiscoverListResult> list(DiscoverListQuery query);
    QCoro::Task<DiscoverItem> detail(QString kind, QString reference);
    // 1 to 24 references; others throw std::invalid_argument before any request.
    QCoro::Task<QHash<DiscoverReference, DiscoverItem>> batch(QList<DiscoverReference> references);
    QCoro::Task<DiscoverFollows> follows(QString actorId);
    // What following (or no longer following) did. An answer that does not
    // echo the follow asked is a result to check. A follow left unconfirmed
    // holds its publication (followItem) until follows() read them again.
    QCoro::Task<WriteOutcome> setFollow(QString actorId, DiscoverReference reference, bool follow);
    static QString followItem(const DiscoverReference &reference);

    // The HTTP status of a failed request, when an answer came.
    static std::optional<int> failureStatus(std::exception_ptr error);

private:
    QCoro::Task<OrderedJson> getPublic(QString path, OrderedJson query);

    HttpClient &client_;
    std::unique_ptr<PublicReader> transport_;
};
