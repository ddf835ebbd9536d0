/*
 * Declares the object QML binds the goals page to: four values that share the single changed()
 * signal, two constant child objects, and invokables that start work without returning it. load()
 * and createGoal() are the awaitable forms behind reload() and create(). The guard's own signals
 * are passed on through changed() and noticeRequested().
 */
#pragma once

// The goals page: the signed-in person's savings goals, one card each, and
// the creation of a goal through the savings form.

#include "personal/savings/savings_context.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SavingsFormState;
class SavingsGuard;
class SavingsService;

class SavingsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SavingsGuard *guard READ guard CONSTANT)
    Q_PROPERTY(SavingsFormState *form READ form CONSTANT)
    Q_PROPERTY(QVariantList goals READ goals NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(bool canReload READ canReload NOTIFY changed)

public:
    static inline const QString createdText =
        QStringLiteral("Votre tirelire est créée. Vous pouvez programmer ses versements.");

    explicit SavingsScreenState(QObject *parent = nullptr);
    SavingsScreenState(SavingsContext context, QObject *parent = nullptr);
    ~SavingsScreenState() override;

    SavingsGuard *guard() const { return guard_; }
    SavingsFormState *form() const { return form_; }
    QVariantList goals() const;
    // The raw rows behind goals(). The reference points into the page, and the next successful
    // load replaces its contents.
    const QList<OrderedJson> &goalRows() const { return goals_; }
    bool showEmpty() const;
    bool canCreate() const;
    bool canReload() const;

    Q_INVOKABLE void reload();
    Q_INVOKABLE void create();
    // The route of a goal's page.
    Q_INVOKABLE QString goalRoute(const QString &goalId) const;

    QCoro::Task<void> load();
    QCoro::Task<void> createGoal();

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

private:
    SavingsService &service();

    SavingsContext context_;
    // Built on first use by service(), from the client in context_.
    std::unique_ptr<SavingsService> service_;
    // Owned through the QObject parent, like form_, hence the plain pointers and the CONSTANT
    // properties.
    SavingsGuard *guard_ = nullptr;
    SavingsFormState *form_ = nullptr;
    QList<OrderedJson> goals_;
};
