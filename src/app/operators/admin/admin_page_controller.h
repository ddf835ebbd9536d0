#pragma once

// The controller of one paged admin list. The screen gives it a loader (one
// page of the answer for an offset and a limit), the key of the row list in
// the answer and a key naming the current filters; the controller loads the
// first page, appends the next ones, re-reads the loaded window silently in
// chunks, and empties itself when the session it is bound to changes.
//
// Each page load raises a request generation: an answer of an earlier
// load, filter or session is never shown. Every page waits at most 20 s.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ObservableHolder;

class AdminPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par son écran")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QVariant total READ totalValue NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)

public:
    static constexpr int pageSize = 50;
    static constexpr int chunkLimit = 100;
    static inline const QString invalidListText =
        QStringLiteral("La liste reçue est invalide. Actualisez cette page.");
    static inline const QString failedText =
        QStringLiteral("Le chargement a échoué. Vérifiez la connexion puis réessayez.");

    using Loader = std::function<QCoro::Task<OrderedJson>(qint64 offset, qint64 limit)>;
    using SessionReader = std::function<QVariant()>;

    explicit AdminPageController(QObject *parent = nullptr,
                                 std::chrono::milliseconds pageLimit = std::chrono::seconds(20));
    ~AdminPageController() override;

    const QList<OrderedJson> &items() const { return items_; }
    const OrderedJson &data() const { return data_; }
    int count() const { return int(items_.size()); }
    const std::optional<qint64> &total() const { return total_; }
    QVariant totalValue() const { return total_ ? QVariant(*total_) : QVariant(); }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool isLoading() const { return isLoading_; }
    bool isLoadingMore() const { return isLoadingMore_; }
    bool hasMore() const { return hasMore_; }
    bool hasLoaded() const { return hasLoaded_; }
    bool hasLoader() const { return bool(loader_); }
    bool isDisposed() const { return disposed_; }
    // "50 sur 120", or "37 affiché(s)" without a total.
    QString countText() const;

    // Follows `source`: whenever it notifies and `reader` gives another
    // value, the list empties and forgets its loader.
    void bindSession(ObservableHolder *source, SessionReader reader);
    QCoro::Task<void> reload(QString listKey, Loader loader, QString queryKey);
    QCoro::Task<void> loadMoreRows();
    Q_INVOKABLE void loadMore();
    QCoro::Task<void> refreshSilently();
    void dispose();

    // A `total` entry as a count: a number, or a text of decimal digits.
    static std::optional<qint64> readTotal(const OrderedJson *value);
    // The JSON-object rows under `key`; none when the entry is not a list.
    static std::optional<QList<OrderedJson>> rowsUnder(const OrderedJson &answer, const QString &key);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> fetch(bool next);
    void checkSession();

    std::chrono::milliseconds pageLimit_;
    QList<OrderedJson> items_;
    OrderedJson data_ = OrderedJson::object();
    std::optional<QString> error_;
    std::optional<qint64> total_;
    bool isLoading_ = false;
    bool isLoadingMore_ = false;
    bool hasMore_ = false;
    bool hasLoaded_ = false;

    bool disposed_ = false;
    quint64 request_ = 0;
    QString listKey_;
    std::optional<QString> queryKey_;
    Loader loader_;
    std::shared_ptr<int> refreshToken_;
    bool bound_ = false;
    QMetaObject::Connection sourceConnection_;
    SessionReader reader_;
    QVariant sessionKey_;
};
