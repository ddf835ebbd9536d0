#pragma once

// The directory of public institutions: a search text and a type filter,
// every change asking again; only the latest answer under the same session
// is shown.

#include "payment_context.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PublicInstitutionService;

class PublicInstitutionsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString selectedType READ selectedType NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(QVariantList institutions READ institutions NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)

public:
    explicit PublicInstitutionsScreenState(QObject *parent = nullptr);
    PublicInstitutionsScreenState(PaymentHolders holders, QObject *parent = nullptr);
    ~PublicInstitutionsScreenState() override;

    // The French label of an organization type ("public_institution" when absent).
    static QString typeLabel(const QString &type);

    const QString &searchText() const { return search_; }
    void setSearchText(const QString &text);
    const QString &selectedType() const { return type_; }
    QVariantList filters() const;
    const QVariantList &institutions() const { return institutions_; }
    bool loading() const { return loading_; }

    Q_INVOKABLE void chooseType(const QString &type);
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load(QString type, QString search);

    PaymentHolders holders_;
    std::unique_ptr<PublicInstitutionService> service_;
    QString search_;
    QString type_;
    QVariantList institutions_;
    bool loading_ = false;
    qint64 serial_ = 0;
};
