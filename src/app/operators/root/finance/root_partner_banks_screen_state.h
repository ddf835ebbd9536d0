#pragma once

// "Banques partenaires": the register of partner banks by subscription
// status and search, each bank as a card with its status chips, its full
// record in a sheet, and every action on it: the bank's staff and portal
// pages, the editor, the branches, the onboarding fee, the certification
// and the subscription status. The list reloads after a change that took
// effect, never after one that waits for a second root.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class RootProvider;

class RootPartnerBanksScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // One card per bank: bankId, name, subtitle, tone, chips [{text, tone}],
    // certifyLabel.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // "success", "warning" or "danger".
    Q_PROPERTY(QString noticeTone READ noticeTone NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)

public:
    explicit RootPartnerBanksScreenState(QObject *parent = nullptr);
    ~RootPartnerBanksScreenState() override;

    QString filter() const { return filter_; }
    void setFilter(const QString &key);
    QVariantList filters() const;
    int filterIndex() const;
    QString search() const { return search_; }
    void setSearch(const QString &text);
    bool loading() const { return loading_; }
    bool loaded() const { return loaded_; }
    QString error() const { return error_; }
    QString totalText() const { return QStringLiteral("Total: ") + QString::number(total_); }
    qint64 total() const { return total_; }
    QVariantList cards() const;
    QString notice() const { return notice_; }
    QString noticeTone() const { return noticeTone_; }
    bool opening() const { return opening_; }
    const QList<OrderedJson> &banks() const { return banks_; }

    Q_INVOKABLE void load(bool silent = false);
    QCoro::Task<void> loadNow(bool silent);
    // The detail sheet's lines of one bank: {heading} or {label, value}.
    Q_INVOKABLE QVariantList facts(int index) const;
    Q_INVOKABLE QString displayName(int index) const;
    Q_INVOKABLE QVariantMap bankValue(int index) const;
    // "/bank/admin?bank_id=…", "/bank/partner-portal?bank_id=…"; "" without
    // a bank id.
    Q_INVOKABLE QString staffRoute(int index) const;
    Q_INVOKABLE QString portalRoute(int index) const;
    // Reads the bank's full record for the editor (none for a new bank),
    // then asks for the editor (editorReady).
    Q_INVOKABLE void editBank(int index);
    QCoro::Task<void> editNow(int index);
    // Hands a dialog state of this module its bank: the editor the record
    // read last, the others the card's row.
    Q_INVOKABLE void bindDialog(QObject *dialog, int index) const;
    // What a dialog returned.
    Q_INVOKABLE void actionFinished(bool applied, const QString &message);
    Q_INVOKABLE void editorFinished(bool applied);

Q_SIGNALS:
    void changed();
    void editorReady();

private:
    void sessionChanged();
    void setNotice(const QString &text, const QString &tone);

    QPointer<RootProvider> root_;
    qint64 sessionRevision_ = 0;
    QString filter_ = QStringLiteral("all");
    QString search_;
    bool loading_ = false;
    bool loaded_ = false;
    bool opening_ = false;
    bool alive_ = true;
    QString error_;
    QList<OrderedJson> banks_;
    qint64 total_ = 0;
    quint64 generation_ = 0;
    std::optional<OrderedJson> editorRecord_;
    bool editorCreates_ = true;
    QString notice_;
    QString noticeTone_ = QStringLiteral("success");
};
