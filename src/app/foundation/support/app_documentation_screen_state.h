#pragma once

// The page of one built-in document (the training manual or the release
// notes): read from the assets once per visit, searched by section while
// offline, each section a tile that opens and closes.

#include "foundation/support/app_documentation.h"

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppDocumentationScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool releaseNotes READ releaseNotes WRITE setReleaseNotes NOTIFY changed)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY changed)
    Q_PROPERTY(QString otherLinkText READ otherLinkText NOTIFY changed)
    Q_PROPERTY(QString otherRoute READ otherRoute NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString buildLine READ buildLine NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    // [{key, title, body, expanded}] of the matching sections, in order.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

public:
    // Reads an asset file's text by its path under the assets folder.
    using AssetReader = std::function<QString(const QString &path)>;

    explicit AppDocumentationScreenState(QObject *parent = nullptr);
    explicit AppDocumentationScreenState(AssetReader reader, QObject *parent = nullptr);
    ~AppDocumentationScreenState() override;

    bool releaseNotes() const { return releaseNotes_; }
    void setReleaseNotes(bool releaseNotes);
    QString assetPath() const;
    QString pageTitle() const;
    QString searchLabel() const;
    QString otherLinkText() const;
    QString otherRoute() const;
    bool loading() const { return loading_; }
    bool failed() const { return !loading_ && !document_; }
    QString documentTitle() const { return document_ ? document_->title : QString(); }
    QString intro() const { return document_ ? document_->intro : QString(); }
    QString buildLine() const;
    QString query() const { return query_; }
    void setQuery(const QString &query);
    bool searching() const { return !query_.trimmed().isEmpty(); }
    QString countText() const;
    QVariantList sections() const;

    // "Réessayer": the document read again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    // A tile opened or closed by the user.
    Q_INVOKABLE void setExpanded(const QString &key, bool expanded);

Q_SIGNALS:
    void changed();

private:
    QList<DocumentationSection> matching() const;

    AssetReader reader_;
    bool releaseNotes_ = false;
    bool loading_ = true;
    std::optional<AppDocumentation> document_;
    std::optional<QString> build_;
    QString query_;
    QHash<QString, bool> expanded_;
};
