// The optional values that test data tables carry, declared once for every
// test: the tests of a folder are compiled together (see zorvane_add_test),
// and a type declared twice in one compiler run does not compile.
#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)
