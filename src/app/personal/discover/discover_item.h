#pragma once

// The records of the public discovery directory: the pair that names a
// publication, one publication as the directory describes it, a catalogue
// page, and the tables of kinds, statuses and sorts the pages show.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A publication's kind and reference. Its text form is "kind/reference".
struct DiscoverReference {
    QString kind;
    QString reference;

    QString text() const { return kind + QLatin1Char('/') + reference; }
    friend bool operator==(const DiscoverReference &, const DiscoverReference &) = default;
};

inline size_t qHash(const DiscoverReference &ref, size_t seed = 0)
{
    return qHashMulti(seed, ref.kind, ref.reference);
}

// The one check of a pair: both texts, a known kind, and the reference in
// that kind's format (exact, case-sensitive). Anything else gives nothing.
std::optional<DiscoverReference> parseDiscoverReference(const QVariant &kind, const QVariant &reference);
std::optional<DiscoverReference> parseDiscoverReference(const OrderedJson &kind, const OrderedJson &reference);
// "kind/reference" split at every "/": exactly two parts that pass the check.
std::optional<DiscoverReference> parseDiscoverReferenceText(const QString &text);

// One publication, read only by fromJson.
class DiscoverItem
{
public:
    // Fails (throws WalletException "Réponse du catalogue incomplète") when a
    // required text is missing or mistyped, or an optional text is neither a
    // text nor null. Dates that do not parse are simply absent.
    static DiscoverItem fromJson(const OrderedJson &json);

    const QString &kind() const { return kind_; }
    const QString &reference() const { return reference_; }
    DiscoverReference pair() const { return {kind_, reference_}; }
    const QString &title() const { return title_; }
    const QString &status() const { return status_; }
    const std::optional<QString> &description() const { return description_; }
    const std::optional<QString> &location() const { return location_; }
    const std::optional<QDateTime> &startsAt() const { return startsAt_; }
    const std::optional<QDateTime> &endsAt() const { return endsAt_; }

    // What a card shows: `tappable` cards cut the description and show the
    // start only when there is no end.
    QVariantMap cardData(bool tappable) const;

private:
    QString kind_;
    QString reference_;
    QString title_;
    QString status_;
    std::optional<QString> description_;
    std::optional<QString> location_;
    std::optional<QDateTime> startsAt_;
    std::optional<QDateTime> endsAt_;
};

struct DiscoverListResult {
    QList<DiscoverItem> items;
    QStringList locations;
    std::optional<QString> nextCursor;
};

// The deadline follows of a user: true while the publication is available.
using DiscoverFollows = QList<QPair<DiscoverReference, bool>>;

namespace DiscoverTables {
// The eleven kinds, in the order of the filter list.
const QStringList &kinds();
bool isKind(const QString &kind);
// "Publication" for a kind outside the table.
QString kindLabel(const QString &kind);
// The icon name of a kind ("public" outside the table).
QString kindIcon(const QString &kind);
// "" for a status outside the table.
QString statusLabel(const QString &status);
bool isStatus(const QString &status);
const QStringList &statuses();
const QStringList &sorts();
QString sortLabel(const QString &sort);
// The page of the service that runs a publication, or "" when none.
QString serviceRoute(const QString &kind, const QString &reference);
// "dd/MM/yyyy à HH:mm" in Kinshasa time.
QString dateText(const QDateTime &at);
} // namespace DiscoverTables
