#pragma once

// The funding dialog of a structure from its owner's personal wallet, as
// the agency's and the cash point's dashboards share it; its money step is
// the dashboards' (StructureDashboardState::fundingTask).

#include "client/json/ordered_json.h"

#include <QString>

// The funding dialog of a structure's dashboard, as both desks hold it:
// what it shows, and the count of its openings, which tells an answer for
// an earlier opening from one for this one.
struct StructureFundingForm {
    bool open = false;
    QString amount;
    QString currency = QStringLiteral("USD");
    QString account;
    QString reference;
    // Its money step runs.
    bool busy = false;
    qint64 dialog = 0;

    // Opens the dialog afresh for the structure of a dashboard row: its
    // capital currency (else its balance currency; USD unless CDF), its
    // formatted account number and the reference a bank deposit quotes.
    void openFor(const OrderedJson &row);
    static QString currencyOf(const OrderedJson &row);
    // "Compte en cours de creation" while it has no number.
    static QString accountOf(const OrderedJson &row);
    // The first of its QR payload, registration number and id.
    static QString referenceOf(const OrderedJson &row);
    // The typed amount, kept unless busy; true when it changed.
    bool setAmount(const QString &text);
};
