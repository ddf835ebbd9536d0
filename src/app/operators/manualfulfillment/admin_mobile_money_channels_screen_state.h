#pragma once

// Root's real Mobile Money collection numbers: the channels the service
// holds, and one editor to add or change one. Every save is a financial
// intent `mm_manual_admin_action` ("configure_channel") with the
// channel's revision and the PIN. A new channel whose save was left
// unconfirmed keeps its id and values: the next add reuses them until a
// load shows the channel.

#include "personal/deposit/manual_fulfillment.h"
#include "manual_pin.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthProvider;
class FinancialIntentProvider;
class HttpClient;

class AdminMobileMoneyChannelsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    // [{key, title, holder, phone, stateText, active}]
    Q_PROPERTY(QVariantList channels READ channelCards NOTIFY changed)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY changed)
    Q_PROPERTY(bool editorIsNew READ editorIsNew NOTIFY changed)
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString holder READ holder WRITE setHolder NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString holderError READ holderError NOTIFY changed)
    Q_PROPERTY(QVariantList providers READ providers CONSTANT)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)

public:
    using PinAsk = ManualPinAsk;
    using IdMaker = std::function<QString()>;

    explicit AdminMobileMoneyChannelsScreenState(QObject *parent = nullptr);
    AdminMobileMoneyChannelsScreenState(HttpClient *client, AuthProvider *auth, FinancialIntentProvider *intents, PinAsk askPin,
                                        IdMaker newId, QObject *parent = nullptr);
    ~AdminMobileMoneyChannelsScreenState() override;

    // "0", "243" or "+243" and nine digits.
    static bool phoneIsValid(const QString &text);

    bool allowed() const;
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    QString errorText() const { return error_; }
    QString noticeText() const { return notice_; }
    QVariantList channelCards() const;
    bool editorOpen() const { return editorOpen_; }
    bool editorIsNew() const { return editing_ < 0; }
    QString provider() const { return provider_; }
    void setProvider(const QString &word);
    QString currency() const { return currency_; }
    void setCurrency(const QString &word);
    QString phone() const { return phone_; }
    void setPhone(const QString &text);
    QString holder() const { return holder_; }
    void setHolder(const QString &text);
    bool active() const { return active_; }
    void setActive(bool active);
    QString phoneError() const { return phoneError_; }
    QString holderError() const { return holderError_; }
    QVariantList providers() const;
    QVariantList currencies() const;

    QCoro::Task<void> loadChannels();
    Q_INVOKABLE void load();
    // Opens the editor for a new channel (-1) or a listed one.
    Q_INVOKABLE void edit(int index);
    Q_INVOKABLE void cancelEditor();
    QCoro::Task<void> saveEditor();
    Q_INVOKABLE void confirmEditor();

Q_SIGNALS:
    void changed();
    // The page says the outcome of the money operation `intentKey` on its
    // own line: the shell's notices of that operation are not shown too.
    void outcomeShownHere(const QString &intentKey);

private:
    struct Pending {
        QString id;
        OrderedJson values;
    };
    QString viewerKey() const;
    bool current(quint64 epoch, const QString &viewer) const;
    void viewerChanged();
    void showNotice(const QString &text);

    QPointer<AuthProvider> auth_;
    QPointer<FinancialIntentProvider> intents_;
    std::unique_ptr<ManualFulfillmentService> service_;
    PinAsk askPin_;
    IdMaker newId_;
    QList<OrderedJson> channels_;
    std::optional<Pending> pendingAdd_;
    bool loading_ = false;
    bool saving_ = false;
    QString error_;
    QString notice_;
    QTimer noticeTimer_;
    quint64 epoch_ = 0;
    quint64 loadGeneration_ = 0;
    QString viewer_;

    bool editorOpen_ = false;
    int editing_ = -1;
    QString provider_ = QStringLiteral("orange_money");
    QString currency_ = QStringLiteral("USD");
    QString phone_;
    QString holder_;
    bool active_ = true;
    QString phoneError_;
    QString holderError_;
};
