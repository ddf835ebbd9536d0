#pragma once

// The editor of a new weekend pass: its name, city, number of places,
// currency and period (Kinshasa days), and two to six parts, each with its
// category, name, the share of its merchant and that merchant, chosen with
// a partner search of at least two characters. Submitting builds the body
// the service reads (shares as two-decimal amounts, the period as the UTC
// instants of Kinshasa midnights) and hands it to the page, which sends it
// under its kept key; a failure keeps the editor open with its error.

#include "client/json/ordered_json.h"
#include "widgets/form_rows_model.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class WeekendPassService;

class WeekendPassEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Créé par l’état de la page")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool current READ isCurrent NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
    Q_PROPERTY(QString capacity READ capacity WRITE setCapacity NOTIFY changed)
    Q_PROPERTY(int currencyIndex READ currencyIndex WRITE setCurrencyIndex NOTIFY changed)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString cityError READ cityError NOTIFY changed)
    Q_PROPERTY(QString capacityError READ capacityError NOTIFY changed)
    Q_PROPERTY(QVariantList parts READ parts NOTIFY changed)
    // The same rows, changed in place: the model of the sheet's fields.
    Q_PROPERTY(FormRowsModel *partRows READ partRows CONSTANT)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QDate lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    // The partner search of one part.
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QVariantList partners READ partnerValues NOTIFY changed)
    Q_PROPERTY(QString pickerMessage READ pickerMessage NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)

public:
    static inline const QString requiredText = QStringLiteral("Champ requis");
    static inline const QString placesText = QStringLiteral("De 1 à 10 000 places");
    static inline const QString shareText = QStringLiteral("Montant positif, deux décimales au maximum");
    static inline const QString missingText =
        QStringLiteral("Choisissez les dates et le marchand de chaque prestation.");
    static inline const QString unavailableText = QStringLiteral("Le pass est momentanément indisponible.");
    static inline const QString shortSearchText = QStringLiteral("Saisissez au moins deux caractères.");
    static inline const QString noPartnerText = QStringLiteral("Aucun marchand actif trouvé.");
    static constexpr int minParts = 2;
    static constexpr int maxParts = 6;

    using Submit = std::function<QCoro::Task<OrderedJson>(OrderedJson body)>;
    using Clock = std::function<QDateTime()>;

    explicit WeekendPassEditorState(QObject *parent = nullptr);

    void setCurrentTest(std::function<bool()> current) { current_ = std::move(current); }
    void watch(QObject *holder, const char *signal);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Opens an empty editor; gives the service's answer to the creation, or
    // none when it was closed.
    QCoro::Task<std::optional<OrderedJson>> run(WeekendPassService *service, QString actorId, Submit submit);

    bool isOpen() const { return open_; }
    bool isCurrent() const { return open_ && current_ && current_(); }
    const QString &title() const { return title_; }
    void setTitle(const QString &text);
    const QString &city() const { return city_; }
    void setCity(const QString &text);
    const QString &capacity() const { return capacity_; }
    void setCapacity(const QString &text);
    int currencyIndex() const { return currency_ == u"CDF" ? 1 : 0; }
    void setCurrencyIndex(int index);
    const QString &currency() const { return currency_; }
    QString titleError() const;
    QString cityError() const;
    QString capacityError() const;
    QVariantList parts() const;
    FormRowsModel *partRows() { return &partRows_; }
    int partCount() const { return int(parts_.size()); }
    bool canAdd() const { return parts_.size() < maxParts; }
    bool canRemove() const { return parts_.size() > minParts; }
    QString periodText() const;
    // The days that may be chosen: from tomorrow in Kinshasa to two years on.
    QDate firstDay() const;
    QDate lastDay() const { return firstDay().addYears(2); }
    QString errorText() const { return error_.value_or(QString()); }
    bool sending() const { return sending_; }
    QString submitText() const { return sending_ ? QStringLiteral("Envoi…") : QStringLiteral("Créer le pass"); }
    bool pickerOpen() const { return pickerPart_ >= 0; }
    const QString &query() const { return query_; }
    void setQuery(const QString &text);
    QVariantList partnerValues() const;
    QString pickerMessage() const { return pickerMessage_.value_or(QString()); }
    bool searching() const { return searching_; }

    // The body the form gives, when every field holds (nothing otherwise).
    std::optional<OrderedJson> body() const;

    Q_INVOKABLE void addPart();
    Q_INVOKABLE void removePart(int index);
    Q_INVOKABLE void setPartCategory(int index, int category);
    Q_INVOKABLE void setPartTitle(int index, const QString &text);
    Q_INVOKABLE void setPartAmount(int index, const QString &text);
    // Both days of the period, in Kinshasa.
    Q_INVOKABLE void setPeriod(const QDate &first, const QDate &last);
    Q_INVOKABLE void submit();
    Q_INVOKABLE void close();
    Q_INVOKABLE void choosePartner(int index);
    Q_INVOKABLE void search();
    Q_INVOKABLE void pickPartner(int index);
    Q_INVOKABLE void closePicker();

Q_SIGNALS:
    void changed();
    void finished();

private:
    struct Part {
        int category = 0;
        QString title;
        QString amount;
        std::optional<OrderedJson> partner;
    };
    QCoro::Task<void> sendBody(OrderedJson body);
    QCoro::Task<void> searchFor(QString text, QString actorId, int generation);
    void finish(std::optional<OrderedJson> answer);

    bool open_ = false;
    bool validated_ = false;
    QString title_;
    QString city_;
    QString capacity_;
    QString currency_ = QStringLiteral("USD");
    QList<Part> parts_;
    FormRowsModel partRows_;
    QDate first_;
    QDate last_;
    std::optional<QString> error_;
    bool sending_ = false;
    std::optional<OrderedJson> answer_;
    WeekendPassService *service_ = nullptr;
    QString actorId_;
    Submit submit_;
    int generation_ = 0;
    int pickerPart_ = -1;
    QString query_;
    QList<OrderedJson> partners_;
    std::optional<QString> pickerMessage_;
    bool searching_ = false;
    std::function<bool()> current_;
    Clock clock_;
};
