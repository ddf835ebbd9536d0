#pragma once

// The public directory of active cash points and agencies with their
// published addresses, read from the two location lists and merged.

#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <vector>

class HttpClient;

class AgentDirectoryService
{
public:
    explicit AgentDirectoryService(HttpClient &client) : client_(client) {}

    // The active locations of both lists, one per location id (a later entry
    // takes the place of an earlier one with the same id), sorted by city
    // and name.
    QCoro::Task<std::vector<OrderedJson>> load();

    // Merges the two lists as `load` does.
    static std::vector<OrderedJson> merge(const std::vector<OrderedJson> &cabines,
                                          const std::vector<OrderedJson> &agencies);
    // True, 1 and "1" count as set; anything else does not.
    static bool flagSet(const OrderedJson *value);

private:
    // One list: "cabine" or "agency".
    QCoro::Task<std::vector<OrderedJson>> locations(QString kind);

    HttpClient &client_;
};
