#pragma once

// Small pieces every airtime page state uses around its flows: a text
// member, a choice item, the busy flag cleared however a flow ends, the
// money-accounts binding a guard compares, and the cash point a fresh list
// keeps selected.

#include "personal/airtime/airtime_records.h"
#include "foundation/shell/holder_interfaces.h"

#include <QList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace Airtime {

inline OrderedJson str(const QString &value) { return OrderedJson(value); }

inline QVariantMap choice(const QString &value, const QString &text)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("text"), text}};
}

// The cash point rows as choices: `cabine_id` and the display name.
inline QVariantList cabineChoices(const QList<OrderedJson> &rows)
{
    QVariantList list;
    for (const OrderedJson &row : rows)
        list.append(choice(text(row, u"cabine_id"), cabineName(row)));
    return list;
}

// What a fresh page of cash points keeps selected: the selection when it is
// still listed, else the route's cash point when listed, else the only one.
// `kept` tells whether the selection stayed (its data with it).
inline std::optional<QString> keptCabine(const QList<OrderedJson> &rows, const std::optional<QString> &selected,
                                         const QString &asked, bool *kept)
{
    auto has = [&rows](const QString &id) {
        for (const OrderedJson &row : rows)
            if (text(row, u"cabine_id") == id)
                return true;
        return false;
    };
    *kept = selected && has(*selected);
    if (*kept)
        return selected;
    if (!asked.isEmpty() && has(asked))
        return asked;
    if (rows.size() == 1)
        return text(rows.first(), u"cabine_id");
    return std::nullopt;
}

// The intent of a quoted airtime payment: its quote id.
inline OrderedJson quoteIntent(const OrderedJson &quote)
{
    OrderedJson intent = OrderedJson::object();
    intent.set(QStringLiteral("quote_id"), str(text(quote, u"quote_id")));
    return intent;
}

// What a payment at a cash point shows in the intent list, to begin with.
inline OrderedJson cabinePresentation(const QString &cabineId)
{
    OrderedJson presentation = OrderedJson::object();
    presentation.set(QStringLiteral("cabine_id"), str(cabineId));
    return presentation;
}

// Takes a page of rows read at `offset`: the rows under `key`, where the
// page starts and whether more follow.
inline void takePage(const OrderedJson &page, QStringView key, int offset, QList<OrderedJson> &rows, int &rowsOffset,
                     bool &hasMore)
{
    rows = Airtime::rows(page, key);
    rowsOffset = offset;
    hasMore = isTrue(page, u"has_more");
}

// What a fresh first page of cash points keeps selected (see keptCabine).
struct CabineChoice {
    std::optional<QString> selected;
    bool kept = false;
};

// Takes a fresh first page of cash points (`cabines`) and tells what stays
// selected.
inline CabineChoice takeCabines(const OrderedJson &page, QList<OrderedJson> &rows, int &rowsOffset, bool &hasMore,
                                const std::optional<QString> &selected, const QString &asked)
{
    takePage(page, u"cabines", 0, rows, rowsOffset, hasMore);
    CabineChoice choice;
    choice.selected = keptCabine(rows, selected, asked, &choice.kept);
    return choice;
}

// Clears the busy flag when a flow ends, however it ends, while the page
// still belongs to the session that started it.
struct BusyEnd {
    std::function<void()> end;
    ~BusyEnd() { end(); }
};

// The money-accounts context a guard compares: another actor or another
// active account changes it (no holder counts as unchanged).
inline qint64 accountsBinding(MoneyAccountsHolder *accounts)
{
    return accounts ? accounts->contextVersion() * 1000003 + accounts->generation() : 0;
}

} // namespace Airtime
