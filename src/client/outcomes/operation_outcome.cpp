/*
 * Takes the fields by value and moves them into the outcome.
 */
#include "operation_outcome.h"

OperationOutcome::OperationOutcome(Fields fields)
    : f_(std::move(fields))
{
}
