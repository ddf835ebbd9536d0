#pragma once

// What the enterprise revenue feature lends the accounts list: the platform
// company's own accounts (the reserved slots 21–50), which root sees beside
// his own account.

#include <QJsonArray>

class SandboxStore;

namespace SandboxRevenue {

QJsonArray companyAccounts(SandboxStore &store);

} // namespace SandboxRevenue
