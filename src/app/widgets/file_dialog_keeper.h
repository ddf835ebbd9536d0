#pragma once
// The Qt Quick file dialog that Qt draws itself (where the platform has no
// dialog of its own, offscreen among them) is made the first time its
// FileDialog opens and then belongs to the window: it outlived the page that
// asked for it, a list of the folder's files with it, once per page and
// visit. The keeper notes the one its dialog showed and lets it go with the
// page. It also gives each file's line of size and date the list's width:
// Qt gives it the filter box's, so on a narrow window the date was drawn
// over the size.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class FileDialogKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The FileDialog whose drawn dialog this keeper lets go.
    Q_PROPERTY(QObject *dialog READ dialog WRITE setDialog NOTIFY dialogChanged)
public:
    explicit FileDialogKeeper(QObject *parent = nullptr);
    ~FileDialogKeeper() override;

    QObject *dialog() const { return dialog_; }
    void setDialog(QObject *dialog);

Q_SIGNALS:
    void dialogChanged();

private Q_SLOTS:
    void noteShown();

private:
    void widenDetailRows();

    QPointer<QObject> dialog_;
    QPointer<QObject> drawn_;
};
