/*
 * Pins down how AsyncValue behaves as loading, data and error. The tests build states directly,
 * merge them with copyWithPrevious as a reload would, and let guard turn a callable's outcome into
 * a state. The last test covers ErrorDescription, which names an error's type and message, when
 * there is no error to describe.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/state/async_value.h"

using tarvano::providers::AsyncValue;
using tarvano::providers::ErrorDescription;

namespace {

struct ChartError {};  // not derived from std::exception

TEST(AsyncValueTest, ThreeStates) {
  const auto loading = AsyncValue<int>::loading();
  EXPECT_TRUE(loading.isLoading());
  EXPECT_FALSE(loading.hasValue());
  EXPECT_FALSE(loading.hasError());
  EXPECT_EQ(loading.errorType(), "Unknown");
  // With neither a value nor an error to hand out, value() throws a logic_error; in the error
  // state below it throws the stored error.
  EXPECT_THROW(loading.value(), std::logic_error);

  const auto data = AsyncValue<int>::data(3);
  EXPECT_EQ(data.kind(), AsyncValue<int>::Kind::data);
  EXPECT_EQ(data.value(), 3);
  EXPECT_EQ(*data.valueOrNull(), 3);

  const auto error = AsyncValue<int>::errorOf(std::runtime_error("offline"));
  EXPECT_TRUE(error.isError());
  EXPECT_EQ(error.errorType(), "std::runtime_error");
  EXPECT_EQ(error.errorMessage(), "offline");
  EXPECT_EQ(error.valueOrNull(), nullptr);
  EXPECT_THROW(error.value(), std::runtime_error) << "value() rethrows the error itself";
}

TEST(AsyncValueTest, CopyWithPreviousKeepsWhatTheNextStateLacks) {
  const auto data = AsyncValue<std::string>::data("old");
  const auto failed = AsyncValue<std::string>::errorOf(std::invalid_argument("bad")).copyWithPrevious(data);
  EXPECT_TRUE(failed.isError());
  EXPECT_EQ(failed.value(), "old") << "an error keeps the previous value";

  // The previous state here is an error that still carries "old", so one merge has to bring over
  // both the value and the error.
  const auto reloading = AsyncValue<std::string>::loading().copyWithPrevious(failed);
  EXPECT_TRUE(reloading.isLoading());
  EXPECT_EQ(reloading.value(), "old");
  EXPECT_TRUE(reloading.hasError()) << "a loading value keeps the previous error";
  EXPECT_EQ(reloading.errorType(), "std::invalid_argument");

  const auto fresh = AsyncValue<std::string>::data("new").copyWithPrevious(reloading);
  EXPECT_FALSE(fresh.hasError());
  EXPECT_EQ(fresh.value(), "new");
}

TEST(AsyncValueTest, GuardCatchesAnyThrow) {
  EXPECT_EQ(AsyncValue<int>::guard([] { return 4; }).value(), 4);
  const auto failed = AsyncValue<int>::guard([]() -> int { throw ChartError{}; });
  EXPECT_TRUE(failed.isError());
  // The expected text includes the enclosing namespace, so moving or renaming ChartError changes
  // it. The message is empty because the type has no what().
  EXPECT_EQ(failed.errorType(), "(anonymous namespace)::ChartError");
  EXPECT_EQ(failed.errorMessage(), "");
  EXPECT_THROW(failed.value(), ChartError);
}

TEST(AsyncValueTest, ErrorDescriptionOfNothing) {
  const ErrorDescription d = ErrorDescription::of(nullptr);
  EXPECT_EQ(d.type, "Unknown");
  EXPECT_EQ(d.message, "");
}

}  // namespace
