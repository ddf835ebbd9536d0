#pragma once

// The merchant's own gift products: the list of what he published (paged,
// without repeats), the withdrawal of a product from the catalogue, and
// the form that publishes a new one. Publishing and withdrawing are plain
// requests (no money moves, no PIN); a publication that failed is sent
// again under the same idempotency key until a field changes.

#include "personal/giftcards/gift_context.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class GiftCardService;

class GiftProductFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QVariantList merchants READ merchantRows NOTIFY changed)
    Q_PROPERTY(int merchantIndex READ merchantIndex WRITE setMerchantIndex NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY changed)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY changed)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY changed)
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString instructionsError READ instructionsError NOTIFY changed)
    Q_PROPERTY(QString priceError READ priceError NOTIFY changed)
    Q_PROPERTY(QString quantityError READ quantityError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    // Sends the body, or raises a WalletException.
    using Publish = std::function<QCoro::Task<void>(OrderedJson body)>;

    explicit GiftProductFormState(QObject *parent);

    // True once published and closed; false when cancelled.
    QCoro::Task<bool> run(QList<OrderedJson> merchants, Publish publish);

    bool isOpen() const { return open_; }
    QVariantList merchantRows() const;
    int merchantIndex() const { return merchantIndex_; }
    void setMerchantIndex(int index);
    QString name() const { return name_; }
    void setName(const QString &name);
    QString instructions() const { return instructions_; }
    void setInstructions(const QString &instructions);
    QString currency() const { return currency_; }
    void setCurrency(const QString &currency);
    QString price() const { return price_; }
    void setPrice(const QString &price);
    QString quantity() const { return quantity_; }
    void setQuantity(const QString &quantity);
    // Shown once a submission was tried.
    QString nameError() const;
    QString instructionsError() const;
    QString priceError() const;
    QString quantityError() const;
    bool busy() const { return busy_; }
    QString errorText() const { return error_; }
    // The product body, when every field passes.
    std::optional<OrderedJson> body() const;

    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();
    QCoro::Task<> doSubmit();

Q_SIGNALS:
    void changed();
    void finished();

private:
    void edited();

    Publish publish_;
    QList<OrderedJson> merchants_;
    int merchantIndex_ = 0;
    QString name_;
    QString instructions_;
    QString currency_ = QStringLiteral("USD");
    QString price_;
    QString quantity_;
    bool tried_ = false;
    bool busy_ = false;
    bool open_ = false;
    bool published_ = false;
    QString error_;
};

class GiftProductsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY changed)
    Q_PROPERTY(QString withdrawTitle READ withdrawTitle NOTIFY changed)
    Q_PROPERTY(GiftProductFormState *form READ form CONSTANT)

public:
    GiftProductsState(GiftContext context, const GiftCardService *service, QObject *parent);

    void start(QString actorId, std::optional<QString> userType);

    bool isOpen() const { return open_; }
    bool isCurrent() const;
    QVariantList rows() const;
    const QList<OrderedJson> &products() const { return products_; }
    const QList<OrderedJson> &merchants() const { return merchants_; }
    int offset() const { return offset_; }
    bool loading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    QString errorText() const { return error_; }
    QString emptyText() const;
    bool canPublish() const { return isCurrent() && !loading_ && !merchants_.isEmpty(); }
    // The question of a withdrawal being asked ("" when none).
    QString withdrawTitle() const;
    GiftProductFormState *form() const { return form_; }

    Q_INVOKABLE void load(bool append = false);
    Q_INVOKABLE void publish();
    // Asks before withdrawing the product at `index`.
    Q_INVOKABLE void closeProduct(int index);
    Q_INVOKABLE void confirmWithdraw();
    Q_INVOKABLE void cancelWithdraw();
    Q_INVOKABLE void close();

    QCoro::Task<> doLoad(bool append);
    QCoro::Task<> doPublish();
    QCoro::Task<> doWithdraw(OrderedJson row);

Q_SIGNALS:
    void changed();

private:
    // The list is idle again, while `list` still shows the same opening.
    static void settle(QPointer<GiftProductsState> list, qint64 opening);
    GiftContext context_;
    const GiftCardService *service_;
    GiftProductFormState *form_ = nullptr;
    QString actorId_;
    std::optional<QString> userType_;
    QList<OrderedJson> products_;
    QList<OrderedJson> merchants_;
    bool loading_ = false;
    bool hasMore_ = false;
    int offset_ = 0;
    QString error_;
    std::optional<OrderedJson> withdrawing_;
    bool open_ = false;
    qint64 opening_ = 0;
};
