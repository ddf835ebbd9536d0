#pragma once

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/key_form.h"
#include "client/outcomes/write_outcome.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class HttpClient;

// One write to the wallet service as the app asks for it.
struct WriteRequest {
    QByteArray method = QByteArrayLiteral("POST"); // "POST", "PUT" or "DELETE"
    QString path;                                   // below the base address
    std::optional<OrderedJson> body;
    RequestOptions options;
    // The item the write acts on, by family and id ("invoice:42"), when the
    // screen shows it as one thing that can be left unsettled. A write whose
    // outcome is not confirmed then holds the item: it takes no new action
    // until UnsettledItems::read says its state was read again.
    QString item;
    // What the write asks of its item, secrets left out; by default the
    // method, the path and the body without its PIN, password or code.
    QString intent;
    // Sent on behalf of this actor (the request is refused before sending
    // when the session is another one's).
    std::optional<QString> actorId;
    // The text of a not-confirmed end, when the screen has its own.
    QString notConfirmedText;
    // What an applied or held answer must show of this write (the item it
    // names back, the step it says it took): an answer that does not is
    // not confirmed, and the write stays open under its key.
    std::function<bool(const OrderedJson &answer)> proves;
    // The intent's key stays until the write is applied: a refusal (a
    // mistyped PIN) leaves it to the same intent's next send, as a screen
    // that resends its unchanged request under one key asks.
    bool keyUntilApplied = false;
    // The form of a key the door draws for this write, where the route
    // names one ("statement-" and 32 lowercase hexadecimal digits); none
    // for the door's own form. Only a key drawn now takes it: a key kept
    // for the intent (an older version's too) is sent as it was kept.
    std::optional<KeyForm> keyForm;
};

// The one way the app writes. Every write goes out once under its
// intent's key: the key a not-confirmed attempt was sent under is kept
// (with the session's journal, for that user: across a failed reload, a
// sign-out and sign-in of the same person and a restart) and the same
// intent goes again only under it; an outcome the service settled ends it.
// The answer is read once, here (WriteOutcome); nothing is thrown.
class WriteDoor
{
public:
    static QCoro::Task<WriteOutcome> send(HttpClient &http, WriteRequest request);

    static QCoro::Task<WriteOutcome> post(HttpClient &http, QString path, std::optional<OrderedJson> body = std::nullopt,
                                          RequestOptions options = {});
    static QCoro::Task<WriteOutcome> put(HttpClient &http, QString path, std::optional<OrderedJson> body = std::nullopt,
                                         RequestOptions options = {});
    static QCoro::Task<WriteOutcome> remove(HttpClient &http, QString path, RequestOptions options = {});

    // The key the write of `request` (its PIN may be left out) will go
    // under, before it leaves: for a page that records its request with
    // its key first (a pending purchase, a creation waiting for its PIN).
    // Drawn now when none is kept for the intent, it is kept from now on
    // like a sent one's, and `send` of the same intent uses it.
    static QCoro::Task<QString> keyFor(HttpClient &http, WriteRequest request);
    // The write of `request` was settled where no send of it saw the answer
    // (its result read again, its quote expired): its key ends.
    static void settle(HttpClient &http, const WriteRequest &request);

    // The intent of a body: its members without the secrets it carries.
    static QString intentOf(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body);
};

// The app's reads: GETs, and the POSTs the operation table calls read steps
// (a quote, a preview, a lookup, a check). A failure is a WalletException:
// the service's own refusal as it stated it; no answer, a 5xx or an answer
// that cannot be read is "unavailable, try again", never a result to check,
// since a read step changes nothing.
class WalletReader
{
public:
    static QCoro::Task<HttpResponse> get(HttpClient &http, QString path, OrderedJson query = {},
                                         RequestOptions options = {});
    // A POST that is not a read step is refused before sending.
    static QCoro::Task<HttpResponse> post(HttpClient &http, QString path, std::optional<OrderedJson> body = std::nullopt,
                                          RequestOptions options = {});

    // The text of a read that could not be done.
    static QString unavailableText();

    // A file of a public web host (a release manifest), not the wallet
    // service: read through the client's own manager for such files, with
    // none of the session's headers, no redirect followed, the status
    // exactly 200, at most `maxBytes` (counted while reading) and within
    // `limit`. A failure is a PublicFileFailure.
    static QCoro::Task<QByteArray> getPublicFile(QUrl address, qsizetype maxBytes, std::chrono::milliseconds limit,
                                                 QByteArray accept = QByteArrayLiteral("application/json"));
};

// Why a public file could not be read.
class PublicFileFailure : public std::runtime_error
{
public:
    enum class Kind {
        Unavailable, // no answer of status 200, or one declared too large
        TooLarge,    // more bytes than allowed
        TimedOut,    // the deadline passed
        Transport,   // the connection failed (`detail` says how)
    };
    PublicFileFailure(Kind kind, QString detail);
    Kind kind() const { return kind_; }
    QString detail() const { return detail_; }

private:
    Kind kind_;
    QString detail_;
};
