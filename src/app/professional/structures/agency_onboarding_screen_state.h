#pragma once

// The agency onboarding page: the user's agencies (list view with its
// introduction, the finalization panel of the focus agency and the tiles),
// the registration of a new agency (creation view) and the details view of
// the selected agency (summary, dossier sent free of charge, the structure
// activation panel, the capital panel and the bank funding instructions).
// What it shares with the cash point's page is StructureOnboardingState's.

#include "structure_onboarding_state.h"

#include <QtQml/qqmlregistration.h>

class AgencyOnboardingScreenState : public StructureOnboardingState
{
    Q_OBJECT
    QML_ELEMENT
    // List view
    Q_PROPERTY(QStringList introMissing READ introMissing NOTIFY changed)
    Q_PROPERTY(QVariantMap focusPanel READ focusPanel NOTIFY changed)
    // Details view
    Q_PROPERTY(QVariantMap selectedAgency READ selectedAgencyValue NOTIFY changed)

public:
    explicit AgencyOnboardingScreenState(QObject *parent = nullptr);
    explicit AgencyOnboardingScreenState(WalletProvider *wallet, QObject *parent = nullptr);
    ~AgencyOnboardingScreenState() override;

    QStringList introMissing() const { return missingSteps(); }
    QVariantMap focusPanel() const;
    QVariantMap selectedAgencyValue() const { return structureValue(selected()); }

    QList<OrderedJson> visibleAgencies() const { return listed(); }
    std::optional<OrderedJson> selectedAgency() const { return selected(); }

    Q_INVOKABLE void tapTile(const QString &agencyId);
    Q_INVOKABLE void openAgency(const QString &agencyId);
    Q_INVOKABLE void createAgency();
    Q_INVOKABLE void completeAgency();
    Q_INVOKABLE void focusFinalize();
    Q_INVOKABLE void focusDeposit();
    Q_INVOKABLE void focusBank();

    static QVariantMap capitalFigures(const std::optional<OrderedJson> &requirements);

protected:
    bool isListed(const OrderedJson &record) const override;
    // The agency's quote may carry its requirements inside its "quote".
    std::optional<OrderedJson> quotedRequirements(const OrderedJson &answer) const override;
    // An agency tile says its kind and whether it is the selected one.
    void addTileFacts(QVariantMap &tile, const OrderedJson &record) const override;

private:
    std::optional<OrderedJson> focusAgency() const;
    std::optional<OrderedJson> requirementsForListAgency(const OrderedJson &focus) const;
    QCoro::Task<> doOpen(QString agencyId);
    QCoro::Task<> doFocus(QString agencyId, int action);
};
