#pragma once

// The rows of a service list read as QVariant: the maps of a list, any
// other element left out.

#include <QVariant>
#include <QVariantList>

// The map elements of `value` when it is a list; empty otherwise.
QVariantList variantMapRows(const QVariant &value);
