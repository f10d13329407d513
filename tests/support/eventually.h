#pragma once

#include <gtest/gtest.h>

#include <QTest>

// QTest's QTRY_* macros report a miss to QTest's own log and return, which
// a Google Test case counts as a pass. These wait the same way (events keep
// flowing) and fail the case when the condition never holds.
#define ASSERT_EVENTUALLY(cond) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, 5000)) << #cond

#define ASSERT_EVENTUALLY_EQ(actual, expected)                           \
  do {                                                                   \
    QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);       \
    ASSERT_EQ(actual, expected);                                         \
  } while (0)
