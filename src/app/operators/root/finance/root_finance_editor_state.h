#pragma once

// One of the finance page's three editors: a fee rule (new or existing),
// the day's USD/CDF rates, a limit (new or existing). It sends every field
// as trimmed text (the rate as a fraction), and reports one of three
// outcomes: applied, waiting for a second root (told as such, never as
// applied), or refused (the text shown, the form kept). A change of root
// session, before or during the save, closes it without a word.

#include "client/json/ordered_json.h"
#include "root_editor_opening.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class RootProvider;

class RootFinanceEditorState : public QObject, public RootEditorOpening
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    // The fields: key, label, section ("" when in no section), grouped
    // (inside the collapsible group), text.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY changed)
    Q_PROPERTY(QString feeMode READ feeMode WRITE setFeeMode NOTIFY changed)
    Q_PROPERTY(int feeModeIndex READ feeModeIndex NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit RootFinanceEditorState(QObject *parent = nullptr);
    ~RootFinanceEditorState() override;

    // Opens the editor of `kind` on `row` (none for a new one), noting the
    // root session epoch.
    void open(const QString &kind, std::optional<OrderedJson> row);

    QString kind() const { return kind_; }
    QString title() const;
    QString saveLabel() const;
    QVariantList fields() const;
    QString feeMode() const { return feeMode_; }
    void setFeeMode(const QString &mode);
    int feeModeIndex() const;
    bool active() const { return active_; }
    void setActive(bool active);
    bool saving() const { return saving_; }
    QString error() const { return error_; }
    QString text(const QString &key) const { return texts_.value(key); }
    Q_INVOKABLE void setText(const QString &key, const QString &text);

    // The body sent, in its order; none with the refusal text set when a
    // field cannot be sent.
    std::optional<OrderedJson> body();
    Q_INVOKABLE void save();
    QCoro::Task<void> saveNow();
    // The dialog went away: nothing is reported any more.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    // Saved: the report to show ("pending" or applied).
    void saved(const QString &message);
    void closeRequested();

private:
    QString fallbackError() const;

    QString kind_ = QStringLiteral("fee");
    std::optional<OrderedJson> row_;
    QHash<QString, QString> texts_;
    QString feeMode_ = QStringLiteral("percentage");
    bool active_ = true;
    QString error_;
};
