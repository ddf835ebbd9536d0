#pragma once

// The form of a publication's reference in the public discovery directory,
// by kind: the collection pots and the ticketed events are named by 64
// lower-case hexadecimal digits, every other kind by a lower-case UUID. What
// the kinds are is the directory's own (DiscoverTables).

#include <QString>

namespace PublicationReference {

// `reference` is in the format of `kind` (exact, case-sensitive).
bool matches(const QString &kind, const QString &reference);

} // namespace PublicationReference
