// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbital/point_batch.h"

#include <gtest/gtest.h>
