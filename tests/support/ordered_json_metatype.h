// OrderedJson in test data tables, declared once for every test: the tests
// of a folder are compiled together (see zorvane_add_test), and a type
// declared twice in one compiler run does not compile.
#pragma once

#include "client/json/ordered_json.h"

#include <QMetaType>

Q_DECLARE_METATYPE(OrderedJson)
