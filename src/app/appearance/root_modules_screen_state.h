#pragma once

// "Tous les outils" (root): the tools of the root workspace that the
// modules declare (shell/workspace_entries.h) and that open a screen, under
// the catalog's eight tabs, narrowed by a search that survives tab changes.
// A tool that has not landed yet is simply not listed.

#include "shell/workspace_entries.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class RootModulesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // The shown sections: {category, description, heading (bool), rows:
    // [{label, route, icon, description}]}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    static inline const QString allTab = QStringLiteral("Tout");
    static inline const QString otherCategory = QStringLiteral("Pilotage et réglages");

    // The root workspace's entries that open now.
    explicit RootModulesScreenState(QObject *parent = nullptr);
    RootModulesScreenState(QList<WorkspaceEntry> entries, QObject *parent = nullptr);

    const QString &query() const { return query_; }
    void setQuery(const QString &query);
    const QString &category() const { return category_; }
    void setCategory(const QString &category);
    static QStringList tabs();
    QVariantList sections() const;
    QString countText() const;
    bool empty() const { return matchCount(category_) == 0; }

    // The tab a declared category falls in: one of the seven, else the last.
    static QString categoryOf(const QString &declared);
    // Lower case, the French accents folded (é è ê ë à â ä î ï ô ö ù û ü ç).
    static QString searchable(const QString &text);
    bool matches(const WorkspaceEntry &entry) const;

Q_SIGNALS:
    void changed();

private:
    int matchCount(const QString &tab) const;

    QList<WorkspaceEntry> entries_;
    QString query_;
    QString category_ = allTab;
};
