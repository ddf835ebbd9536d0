#pragma once

#include "client/json/ordered_json.h"
#include "client/outcomes/operation_outcome.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/operation_spec.h"

#include <QString>

#include <optional>

// The reading of one answer (or its absence) to a mutating request: its
// status and the French text the user is told. Only proof confirms; a
// refusal must be stated by the service; everything unsettled is uncertain.
struct OperationOutcomeDescription {
    OperationOutcome::Status status = OperationOutcome::Status::Uncertain;
    QString message;
    // Kept only for a confirmed vote.
    std::optional<QString> ballotId;
    // The map that proves a committed money operation; points into the maps
    // the description was made from.
    const OrderedJson *moneyReceipt = nullptr;

    // `pathAsSent` may hold a query: the status rules use the path without
    // it, the message rules that name the request path compare it as sent.
    // `httpStatus` is absent without an answer; `transportError` is true
    // when the request failed (time-out, broken connection, error status).
    static OperationOutcomeDescription describe(const QString &pathAsSent, const std::optional<OrderedJson> &body,
                                                const OperationSpec &spec, const OperationReceipts::Maps &maps,
                                                std::optional<int> httpStatus, bool transportError,
                                                QByteArrayView method = "POST");
};

// The text of an uncertain outcome: the operation may have been carried out.
QString operationUncertainText();

