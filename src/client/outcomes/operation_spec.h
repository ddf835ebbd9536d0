#pragma once

#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct HttpRequest;

// How a mutating request is read into an outcome.
struct OperationSpec {
    // Moves money: a confirmation needs money proof, `approved` is still
    // pending, and `failed`, `rejected`, `declined` are refusals.
    bool financial = false;
    // A success registers a request, ticket or order that still waits, so it
    // reads as pending.
    bool ticketLike = false;
    // A pending reading needs a ticket identifier in the answer.
    bool pendingOnlyWhenTicket = false;

    static constexpr OperationSpec plain() { return {}; }
    static constexpr OperationSpec money() { return {true, false, false}; }

    friend bool operator==(const OperationSpec &, const OperationSpec &) = default;

    // The classification of a request; nothing when it is no operation
    // (a read, a preview or quote, a suppressed outcome, an unknown path).
    static std::optional<OperationSpec> of(const QByteArray &method, const QString &path,
                                           const std::optional<OrderedJson> &body, bool suppressOutcome);
    static std::optional<OperationSpec> of(const HttpRequest &request);

    // Whether the request is a POST that only reads (a quote, a preview, a
    // lookup, a check): it changes nothing, so that a failure is "try
    // again", never a result to check, and it needs no key.
    static bool isReadStep(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body);

    // Whether a failure after sending (a 5xx, a time-out, a dropped
    // connection, an answer that cannot be read) leaves the request's
    // effect unknown, so that it must never be sent again under a new key:
    // every request this classification calls money, whether or not its
    // outcome is shown, and the key-less till balances and group
    // cancellation, whose repeat the service would record twice. Every send
    // path of the client asks this, whichever helper a call site chose.
    static bool uncertainAfterSending(const QByteArray &method, const QString &path,
                                      const std::optional<OrderedJson> &body);

    // What an answer to the write must carry, beside `success`, to count as
    // applied: the members of which one at least must hold a text (at the
    // top of the answer or in one of its objects). Empty when the answer's
    // own word is enough. An answer that holds the write for a second
    // approval, or refuses it, needs no proof; one that says it applied the
    // write without its proof is not confirmed.
    // The text of a confirmed creation (a POST to a collection the product
    // adds to: a contact, a savings goal, a pot, a group), which names what
    // was created; nothing for any other write.
    static std::optional<QString> createdText(QByteArrayView method, const QString &path);

    static QStringList appliedProof(const QByteArray &method, const QString &path,
                                    const std::optional<OrderedJson> &body);
};

// The path without its query or fragment.
QString operationPathWithoutQuery(const QString &path);
// The same with its "." and ".." segments resolved (encoded ones too) and
// repeated separators folded, as the service reads it.
QString normalisedOperationPath(const QString &path);
