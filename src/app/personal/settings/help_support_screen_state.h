#pragma once

// The help page: frequent questions searched as typed, and the contact
// channels of the assistance. The privacy page's one channel is here too.

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class HelpSupportScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool canClear READ canClear NOTIFY changed)
    // [{question, answer, expanded}] of the matching questions, in order.
    Q_PROPERTY(QVariantList questions READ questions NOTIFY changed)
    Q_PROPERTY(QString supportMail READ supportMail CONSTANT)
    Q_PROPERTY(QString claimsMail READ claimsMail CONSTANT)
    Q_PROPERTY(QString fraudMail READ fraudMail CONSTANT)
    Q_PROPERTY(QString privacyMail READ privacyMail CONSTANT)
    Q_PROPERTY(QString site READ site CONSTANT)

public:
    using QObject::QObject;

    // The six (question, answer) pairs, in order.
    static const QList<QPair<QString, QString>> &frequentQuestions();

    QString query() const { return query_; }
    void setQuery(const QString &query);
    bool canClear() const { return !query_.trimmed().isEmpty(); }
    QVariantList questions() const;
    static QString supportMail();
    static QString claimsMail();
    static QString fraudMail();
    static QString privacyMail();
    static QString site();

    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    // A question's row opened or closed; kept while the query changes.
    Q_INVOKABLE void setExpanded(const QString &question, bool expanded);

Q_SIGNALS:
    void changed();

private:
    QString query_;
    QHash<QString, bool> expanded_;
};
