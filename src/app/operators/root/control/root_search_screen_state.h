#pragma once

// "Root Recherche": one search over people, accounts and records of the
// whole platform, at most ten matches. A text of fewer than two characters
// (after trimming) sends nothing; an answer for a text the operator has
// changed meanwhile, or of an older root session, shows nothing.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootSearchScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)

public:
    static constexpr int limit = 10;

    explicit RootSearchScreenState(QObject *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    bool searching() const { return searching_; }
    QVariantList results() const { return results_; }
    // The holder the page reads through (the running application's when
    // none is given).
    void setHolder(RootProvider *holder) { holder_ = holder; }

    Q_INVOKABLE void search();
    // The field's clear button: the results go, nothing is sent.
    Q_INVOKABLE void clear();
    QCoro::Task<void> runSearch();

Q_SIGNALS:
    void changed();
    void textChanged();

private:
    RootProvider *holder() const;

    QString text_;
    bool searching_ = false;
    QVariantList results_;
    RootProvider *holder_ = nullptr;
};
