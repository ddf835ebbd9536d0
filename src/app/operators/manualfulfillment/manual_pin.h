#pragma once

// The transaction PIN of a manual processing step, asked over a screen:
// accepted only while `stillCurrent` holds (else the dialog says "La
// session a changé." and stays open); none when it is closed.

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

using ManualPinAsk = std::function<QCoro::Task<std::optional<QString>>(QString title, std::function<bool()> stillCurrent)>;

ManualPinAsk manualPinDialogOver(QObject *where, QString subtitle = QStringLiteral("Confirmez avec votre code PIN de transaction."));
// The same with a subtitle read when the PIN is asked (what the step moves,
// for whom).
// `step`: the money step that asks it, when it is one (its name).
ManualPinAsk manualPinDialogOver(QObject *where, std::function<QString()> subtitle,
                                 std::function<QString()> step = {});
