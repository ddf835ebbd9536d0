#pragma once

// The creation form of a tontine: which fields the current choices show,
// the messages of the shown fields that fail their rule, and the creation
// body the holder sends unchanged (its keys in their order, hidden fields
// included by their own send rules).

#include <QString>
#include <QVariantMap>

class OrderedJson;

namespace TontineCreation {

// The form's start values: the six selections and the prefilled texts.
QVariantMap defaults();
// Whether a field is shown for the selected type and approval mode.
bool shows(const QVariantMap &form, const QString &field);
// Field name → message, for the shown fields that fail their rule.
QVariantMap errors(const QVariantMap &form);
OrderedJson body(const QVariantMap &form);

} // namespace TontineCreation
