#pragma once

// The root operator's built-in guide: nine fixed topics, each a short
// explanation with links to the root pages it concerns, and the search that
// filters them (case and French accents ignored, every term required).

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace RootGuide {

struct Topic {
    QString title;
    QString icon;
    QString text;
    QList<std::pair<QString, QString>> links; // label, route
};

const QList<Topic> &topics();
// Lower case, the French accents and the cedilla removed.
QString normalized(const QString &text);
// The topics every term of `query` is found in, in their order.
QList<Topic> matching(const QString &query);

} // namespace RootGuide

class RootWorkspaceGuideScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // {title, icon, text, links: [{label, route, available}]}
    Q_PROPERTY(QVariantList topics READ topics NOTIFY changed)

public:
    using QObject::QObject;
    QString query() const { return query_; }
    void setQuery(const QString &query);
    QVariantList topics() const;
    Q_INVOKABLE bool opens(const QString &route) const;

Q_SIGNALS:
    void changed();

private:
    QString query_;
};
