// The core's colours (0x00BBGGRR, as the options file keeps them) and Qt's.
#pragma once

#include <QColor>

#include "base/globals.h"

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
