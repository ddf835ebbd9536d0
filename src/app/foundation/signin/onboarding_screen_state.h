#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The three introduction pages: which one is shown, the main button's label,
// and the ways out to the sign-in page. Nothing is stored.
class OnboardingScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(bool lastPage READ lastPage NOTIFY currentPageChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY currentPageChanged)

public:
    explicit OnboardingScreenState(QObject *parent = nullptr);

    int currentPage() const { return currentPage_; }
    // The page now in the centre of the view.
    void setCurrentPage(int page);
    int pageCount() const { return 3; }
    bool lastPage() const { return currentPage_ == pageCount() - 1; }
    QString buttonLabel() const;

    // "Suivant" moves one page; "Commencer" on the last page leaves.
    Q_INVOKABLE void next();
    // "Passer".
    Q_INVOKABLE void skip();

Q_SIGNALS:
    void currentPageChanged();
    // The view animates to `page`.
    void pageRequested(int page);
    void navigationRequested(const QString &route);

private:
    void leave();

    int currentPage_ = 0;
};
