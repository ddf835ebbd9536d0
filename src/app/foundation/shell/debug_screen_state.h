#pragma once

// The logic of the diagnostics page: five checks run one after another
// (the stored session, then four reads of the service) each writing its
// findings into a timestamped log. A failing check writes its error with
// its own prefix and the next one still runs. The stored access token is
// never written, only its length.

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <vector>

class HttpClient;
class OrderedJson;
struct HttpResponse;

class DebugScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString log READ log NOTIFY logChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    // The fixed-pitch face the log is shown in: one the application ships,
    // so the log looks the same on every machine.
    Q_PROPERTY(QString logFontFamily READ logFontFamily CONSTANT)

public:
    static QString logFontFamily();
    using Clock = std::function<QDateTime()>;

    // For QML: the app's HTTP client and the system clock.
    explicit DebugScreenState(QObject *parent = nullptr);
    DebugScreenState(HttpClient &client, Clock clock, QObject *parent = nullptr);
    ~DebugScreenState() override;

    QString log() const { return log_; }
    bool running() const { return running_; }

    // Starts one run; does nothing while a run is in progress.
    Q_INVOKABLE void runDiagnostics();

    // How a decoded answer is described in the log: its kind ("objet",
    // "liste", "texte", "nombre", "booléen", "vide") and the list of an
    // object's keys in their order ("[a, b]").
    static QString kindOf(const OrderedJson &data);
    static QString keyList(const OrderedJson &data);
    // The text of a failure caught by a check.
    static QString errorText(std::exception_ptr error);

Q_SIGNALS:
    void logChanged();
    void runningChanged();

private:
    // One read of the service: where, how its answer is logged, and the
    // prefix of its failure. `step` names what the reader is doing, for the
    // trace of a check that writes one.
    struct ServiceCheck {
        QString heading;
        QString path;
        QString errorPrefix;
        bool writesTrace = false;
        std::function<void(DebugScreenState &, const HttpResponse &, QString &step)> read;
    };
    static ServiceCheck healthCheck();
    static ServiceCheck balanceCheck();
    static ServiceCheck dashboardCheck();
    static ServiceCheck transactionsCheck();
    // The four in the order they run.
    static std::vector<ServiceCheck> serviceChecks();

    QCoro::Task<> run();
    QCoro::Task<> checkStorage();
    QCoro::Task<> checkService(ServiceCheck check);

    void appendLine(const QString &message);
    void setRunning(bool running);

    HttpClient *client_ = nullptr;
    Clock clock_;
    QString log_;
    bool running_ = false;
};
