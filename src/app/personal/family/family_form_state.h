#pragma once

// What the household's forms that answer once are (the month's limits, a
// request for funds, an invitation): open while asked, current while the
// session they opened under holds (their title says when it changed), and
// one answer, none when dismissed, for whoever asked.

#include "personal/family/family_context.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Each form declares the properties its dialog binds to (open, current,
// title) with its own.
class FamilyFormState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    bool isOpen() const { return open_; }
    virtual bool isCurrent() const = 0;
    virtual QString title() const = 0;

Q_SIGNALS:
    void changed();
    void finished();

protected:
    FamilyFormState(FamilyContext context, QObject *parent);

    // The answer of the form just opened, once it finished; none when it
    // was dismissed or went away meanwhile.
    QCoro::Task<std::optional<OrderedJson>> answer();
    // Closes the form with its answer (none: dismissed).
    void finish(std::optional<OrderedJson> result);

    FamilyContext context_;
    bool open_ = false;
    std::optional<OrderedJson> result_;
};
