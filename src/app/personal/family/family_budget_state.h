#pragma once

// The owner's monthly limits of a household: one field per spending
// category and one per active member, fixed to the household's month. A
// limit reserves no money; zero stops the payments it covers. The form is
// bound to the signed-in user it opened under and answers once.

#include "personal/family/family_form_state.h"

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class FamilyBudgetState : public FamilyFormState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QVariantList categoryFields READ categoryFields NOTIFY changed)
    Q_PROPERTY(QVariantList memberFields READ memberFields NOTIFY changed)
    // The service's refusal of the last try.
    Q_PROPERTY(QString refusalText READ refusalText NOTIFY changed)
    Q_PROPERTY(QString refusalTitle READ refusalTitle CONSTANT)

public:
    static inline const QString invalidText = QStringLiteral("Montant exact positif ou zéro, deux décimales maximum.");

    struct Request {
        QString actorId;
        std::optional<QString> userType;
        // The household's budget map.
        OrderedJson budgets;
        // The detail's members whose role is member and status active.
        QList<OrderedJson> members;
        // The service refused the last try: the form opens again as it was
        // typed, this refusal told under it.
        QString refusal;
    };

    FamilyBudgetState(FamilyContext context, QObject *parent);
    ~FamilyBudgetState() override;

    // The result (period_key, categories, members), or none when dismissed.
    QCoro::Task<std::optional<OrderedJson>> ask(Request request);

    QString refusalText() const { return refusal_; }
    static QString refusalTitle();
    bool isCurrent() const override;
    QString title() const override;
    QString periodText() const;
    QString currency() const;
    // Each field: `key`, `label`, `text`, `error`.
    QVariantList categoryFields() const;
    QVariantList memberFields() const;

    // Field `index` of the categories (`member` false) or of the members.
    Q_INVOKABLE void setFieldText(bool member, int index, const QString &text);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();

private:
    struct Field {
        QString key;
        QString label;
        QString text;
        QString error;
    };
    static QVariantList rows(const QList<Field> &fields);
    void finish(std::optional<OrderedJson> result);

    FamilySession session_;
    QString period_;
    QString currency_;
    QList<Field> categories_;
    QList<Field> members_;
    QString refusal_;
};
