#pragma once

// The details editor of a user's dossier: the catalog of editable fields
// in four sections, restricted to the fields the dossier allows, with the
// dossier's lengths and choices. It compares what the root typed with the
// values the dossier showed and hands only the real changes, each with the
// value it was based on, to its opener; it closes only when the opener
// recorded them, and otherwise stays open with everything typed.

#include "client/json/ordered_json.h"
#include "widgets/form_rows_model.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

struct RootUserEditRequest {
    OrderedJson changes = OrderedJson::object();
    OrderedJson expected = OrderedJson::object();
    QString reason;
};

class RootUserEditorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Ouvert par le dossier")
    // [{title, fields: [{key, label, kind, hint, maxLength, text, error,
    // choices: [{value, label}]}]}] of the sections with allowed fields.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // The same sections, changed in place (their fields by
    // `childRows(index, "fields", "key")`): the model of the editor's fields.
    Q_PROPERTY(FormRowsModel *sectionRows READ sectionRows CONSTANT)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(bool submitting READ isSubmitting NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    // The opener's recording of a request: none when recorded, else the text
    // to show.
    using Submit = std::function<QCoro::Task<std::optional<QString>>(RootUserEditRequest)>;
    static inline const QString failedText =
        QStringLiteral("La demande n’a pas pu être enregistrée. Vos saisies sont conservées.");

    RootUserEditorState(const OrderedJson &user, const OrderedJson &editValues, const OrderedJson &editableFields,
                        Submit submit, QObject *parent = nullptr);
    ~RootUserEditorState() override;

    QVariantList sections() const;
    FormRowsModel *sectionRows() { return &sectionRows_; }
    QString reason() const { return reason_; }
    void setReason(const QString &text);
    bool isSubmitting() const { return submitting_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool isAllowed(const QString &key) const;
    int maxLength(const QString &key) const;
    QString text(const QString &key) const { return texts_.value(key); }
    const std::optional<RootUserEditRequest> &result() const { return result_; }

    Q_INVOKABLE void setText(const QString &key, const QString &text);
    // The field's message, empty when valid.
    Q_INVOKABLE QString validate(const QString &key) const;
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

    // The changes typed so far (none when a field is invalid).
    std::optional<RootUserEditRequest> buildRequest();

Q_SIGNALS:
    void changed();
    // Closed: with the recorded request, or cancelled.
    void finished(bool recorded);

private:
    struct Field {
        const char *key;
        const char *kind;
        const char *label;
        int max;
    };
    static const QList<std::pair<QString, QList<Field>>> &catalog();
    static const Field *fieldOf(const QString &key);
    const OrderedJson *description(const QString &key, bool last) const;
    QVariantList choices(const Field &field) const;
    QString baseText(const Field &field) const;
    QCoro::Task<void> doSubmit(RootUserEditRequest request);

    OrderedJson initial_ = OrderedJson::object();
    OrderedJson editable_;
    std::optional<QSet<QString>> allowed_;
    QHash<QString, QString> texts_;
    FormRowsModel sectionRows_{nullptr, QStringLiteral("title")};
    QHash<QString, QString> errors_;
    QString reason_;
    bool submitting_ = false;
    bool closed_ = false;
    std::optional<QString> error_;
    std::optional<RootUserEditRequest> result_;
    Submit submit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
