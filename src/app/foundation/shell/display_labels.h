#pragma once

// The French words a person reads for the service's own words: statuses
// ("paid" is "Payé"), roles ("owner" is "Propriétaire") and operation kinds
// ("international_transfer" is "Transfert international"). A word the
// tables do not know is shown readable (its underscores as spaces, its
// first letter in capital), never as the service writes it. One place for
// every screen: the C++ states call the functions, QML the singleton.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace DisplayLabels {

QString status(QStringView word);
QString role(QStringView word);
QString operationKind(QStringView word);
// The kind of an organisation or a commerce ("primary_school" is "École
// primaire").
QString organizationType(QStringView word);
// A service word none of the tables knows, made readable.
QString readable(QStringView word);
// The short reference a person reads for an operation or record id: its
// first eight letters and digits in capitals ("7D1F3A2B" for
// "7d1f3a2b-5c4e-…"), never the whole internal id; empty for an empty id.
QString shortReference(QStringView id);
// "de " before a name, elided before a vowel or a mute h: "d’Amani",
// "d’Hélène", "de Bintou"; the name trimmed, as written.
QString ofName(QStringView name);
// The parts that hold a text, trimmed, joined by " · " ("Kinshasa · Gombe");
// empty parts leave no separator behind.
QString joinedParts(const QStringList &parts);

} // namespace DisplayLabels

class DisplayLabelsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DisplayLabels)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString status(const QString &word) const { return DisplayLabels::status(word); }
    Q_INVOKABLE QString role(const QString &word) const { return DisplayLabels::role(word); }
    Q_INVOKABLE QString operationKind(const QString &word) const { return DisplayLabels::operationKind(word); }
    Q_INVOKABLE QString organizationType(const QString &word) const { return DisplayLabels::organizationType(word); }
    Q_INVOKABLE QString shortReference(const QString &id) const { return DisplayLabels::shortReference(id); }
    Q_INVOKABLE QString ofName(const QString &name) const { return DisplayLabels::ofName(name); }
};
