#pragma once

// "Root Tontines": the platform's counters of tontines, the four filters
// (sent only when set), the matching groups as cards, the detail sheet of
// one group with the root's visibility, control and process actions, the
// report sheet (the service's CSV shown as text, its PDF copied as base64
// only when it is valid base64) and the maintenance run. Everything goes
// through the root holder, whose epoch drops a late answer.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootTontinesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString processFilter MEMBER process_ NOTIFY changed)
    Q_PROPERTY(QString visibilityFilter MEMBER visibility_ NOTIFY changed)
    Q_PROPERTY(QString controlFilter MEMBER control_ NOTIFY changed)
    Q_PROPERTY(QString typeFilter MEMBER type_ NOTIFY changed)
    // [{value, text}], "Tous" first.
    Q_PROPERTY(QVariantList typeOptions READ typeOptions NOTIFY changed)
    // The type the selector shows: the stored one when still offered, else "all".
    Q_PROPERTY(QString typeShown READ typeShown NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString holderError READ holderError NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool detailOpen READ detailOpen NOTIFY changed)
    Q_PROPERTY(bool detailBusy READ detailBusy NOTIFY changed)
    // The sheet's actions: a tontine named by its id, no action running.
    Q_PROPERTY(bool canAct READ canAct NOTIFY changed)
    // {title, visibilityAction, visibilityLabel, blockAction, blockLabel,
    //  chips: [{label, role}], sections: [{title, lines}]}
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(bool reportOpen READ reportOpen NOTIFY changed)
    Q_PROPERTY(QString reportFilename READ reportFilename NOTIFY changed)
    Q_PROPERTY(QString reportCsv READ reportCsv NOTIFY changed)
    Q_PROPERTY(bool reportHasPdf READ reportHasPdf NOTIFY changed)
    Q_PROPERTY(QString reportPdfLabel READ reportPdfLabel NOTIFY changed)

public:
    static inline const QString exportFailed = QStringLiteral("Export impossible.");
    static inline const QString maintenanceFailed = QStringLiteral("Maintenance impossible.");
    static inline const QString actionFailed = QStringLiteral("Action impossible");
    static inline const QString pdfCopied = QStringLiteral("PDF copie en base64.");

    explicit RootTontinesScreenState(QObject *parent = nullptr);
    ~RootTontinesScreenState() override;

    QVariantList typeOptions() const;
    QString typeShown() const;
    bool loading() const { return loading_; }
    QString holderError() const;
    QVariantList stats() const;
    QVariantList cards() const;
    bool detailOpen() const { return detail_.has_value(); }
    bool detailBusy() const { return detailBusy_; }
    bool canAct() const { return detail_ && !detailBusy_ && !tontineId().trimmed().isEmpty(); }
    QVariantMap detail() const;
    bool reportOpen() const { return report_.has_value(); }
    QString reportFilename() const;
    QString reportCsv() const;
    bool reportHasPdf() const;
    QString reportPdfLabel() const;

    // The amount display: whole units from 100, else two decimals.
    static QString money(const OrderedJson &value);
    // Valid base64 text (the standard alphabet, padded); nothing else.
    static bool isBase64(const QString &text);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openDetail(const QString &tontineId);
    Q_INVOKABLE void closeDetail();
    // "visibility" (visible | hidden), "control" (normal | watchlisted | blocked) or "process" (a status word).
    Q_INVOKABLE void act(const QString &kind, const QString &value);
    Q_INVOKABLE void exportReport();
    Q_INVOKABLE void closeReport();
    Q_INVOKABLE void copyPdf();
    Q_INVOKABLE void runMaintenance();

    QCoro::Task<void> load();
    QCoro::Task<void> showDetail(QString tontineId);
    QCoro::Task<void> apply(QString kind, QString value);
    QCoro::Task<void> readReport();
    QCoro::Task<void> maintain();

Q_SIGNALS:
    void changed();
    void notice(const QString &text, const QString &role);

private:
    void setLoading(bool on);
    QString tontineId() const;

    QString process_ = QStringLiteral("all");
    QString visibility_ = QStringLiteral("all");
    QString control_ = QStringLiteral("all");
    QString type_ = QStringLiteral("all");
    QList<OrderedJson> tontines_;
    QList<OrderedJson> types_;
    OrderedJson stats_ = OrderedJson::object();
    std::optional<OrderedJson> detail_;
    std::optional<OrderedJson> report_;
    qint64 sheet_ = 0; // raised when a sheet closes: its late answers are dropped
    bool loading_ = false;
    bool detailBusy_ = false;
    bool disposed_ = false;
};
