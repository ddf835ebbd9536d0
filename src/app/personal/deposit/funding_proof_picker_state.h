#pragma once

// The picker behind a proof form: it asks the system's file picker for one
// JPEG or PNG image, judges it, and hands it to its owner (`picked`), or
// tells the owner the file was removed (`removed`). The owner keeps the
// file and passes it back as `file`; the picker keeps only its busy flag
// and its error.
//
//     FundingProofPicker {
//         file: formState.proof
//         enabled: !formState.busy
//         onPicked: (file) => formState.proof = file
//         onRemoved: formState.clearProof()
//     }

#include "personal/deposit/funding_proof.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class FileSelector;

class FundingProofPickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FundingProofFile file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY fileChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canPick READ canPick NOTIFY changed)

public:
    explicit FundingProofPickerState(QObject *parent = nullptr);
    FundingProofPickerState(FileSelector *selector, QObject *parent = nullptr);
    ~FundingProofPickerState() override;

    const FundingProofFile &file() const { return file_; }
    void setFile(const FundingProofFile &file);
    bool hasFile() const { return !file_.isEmpty(); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool busy() const { return busy_; }
    const QString &errorText() const { return error_; }
    bool canPick() const { return enabled_ && !busy_; }

    Q_INVOKABLE void pick();
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void fileChanged();
    void changed();
    void picked(const FundingProofFile &file);
    void removed();

private:
    QCoro::Task<> pickTask();

    QPointer<FileSelector> selector_;
    FundingProofFile file_;
    bool enabled_ = true;
    bool busy_ = false;
    bool alive_ = true;
    QString error_;
};
