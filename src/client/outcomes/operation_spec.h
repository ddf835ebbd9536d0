#pragma once

#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QString>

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
};

// The path without its query or fragment.
QString operationPathWithoutQuery(const QString &path);
