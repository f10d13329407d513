/*
 * Fixes the exact rules of small helpers for language names, capital letters, dates, clock times
 * and form fields, through tables of inputs and expected results. The helpers answer bad input in
 * different ways, and callers depend on which: toPDFLanguage gives English, toDate gives no value,
 * to12HourTime gives the input back, and the validators give a message, where no value means
 * valid. The tests share no state, so a table can grow without touching the others.
 */
#include <gtest/gtest.h>

#include "time/date_time.h"
#include "utils/string_extension.h"
#include "utils/validators.h"

using namespace tarvano;
using tarvano::localization::PDFLanguages;
using tarvano::utils::DateExtension;
using tarvano::utils::StringExtension;
using tarvano::utils::Validators;

namespace {

TEST(StringExtension, ToPDFLanguageMatchesNamesExactly) {
  // Names are compared with case and spaces as they stand, so "hindi" and "Hindi " count as
  // unknown and give English.
  const std::pair<const char*, PDFLanguages> cases[] = {
      {"English", PDFLanguages::english}, {"Hindi", PDFLanguages::hindi},     {"Marathi", PDFLanguages::marathi},
      {"Gujarati", PDFLanguages::gujarati}, {"Kannada", PDFLanguages::kannada}, {"Bengali", PDFLanguages::bengali},
      {"Tamil", PDFLanguages::tamil},     {"Telugu", PDFLanguages::telugu},   {"German", PDFLanguages::german},
      {"Dutch", PDFLanguages::dutch},     {"Spanish", PDFLanguages::spanish}, {"French", PDFLanguages::french},
      {"hindi", PDFLanguages::english},   {"Hindi ", PDFLanguages::english},  {"", PDFLanguages::english},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(StringExtension::toPDFLanguage(name), value) << name;
}

TEST(StringExtension, CapitaliseFirstLetter) {
  // The first character is taken whole, not as one byte: é is two bytes in UTF-8, and ß grows into
  // the two letters SS. The rest of the text is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"hello world", "Hello world"}, {"Hello", "Hello"}, {"éclair", "Éclair"},
      {"ßx", "SSx"}, {"1st", "1st"}, {"\xF0\x90\x90\xA8x", "\xF0\x90\x90\xA8x"},  // U+10428 stays
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StringExtension::capitaliseFirstLetter(in), out) << in;
}

TEST(StringExtension, ToDateReadsDayMonthYear) {
  const std::optional<DateTime> date = StringExtension::toDate("5/3/2024");
  ASSERT_TRUE(date.has_value());
  EXPECT_FALSE(date->isUtc());
  EXPECT_EQ(*date, DateTime(2024, 3, 5));
  // A fourth part after the year is ignored, but the first three must still form a real date.
  EXPECT_EQ(StringExtension::toDate("05/03/2024/extra"), DateTime(2024, 3, 5));
  EXPECT_EQ(StringExtension::toDate("29/02/2024"), DateTime(2024, 2, 29));

  // An impossible day must be refused and not roll over: 30/2/2024 may not turn into the first of
  // March. The year needs exactly four digits, day and month have at most two, and spaces around
  // the text are not trimmed.
  for (const char* bad : {"", "5032024", "5/3", "30/2/2024", "29/02/2023", "5/13/2024", "0/3/2024", "5/3/24",
                          "5/3/02024", "a/3/2024", " 5/3/2024", "5/3/2024 ", "123/3/2024"}) {
    EXPECT_FALSE(StringExtension::toDate(bad).has_value()) << bad;
  }
}

TEST(StringExtension, To12HourTime) {
  // Without a marker the hour is read on the 24-hour clock: 0 becomes 12 AM, 12 stays 12 PM, and
  // 13:05 loses twelve hours to give 01:05 PM. With AM or PM given, the hours 0 and 13 are
  // refused. Minutes need two digits below 60. Refused input comes back untouched, with its outer
  // spaces, although accepted input is trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"13:05", "01:05 PM"},   {"0:30", "12:30 AM"},      {"12:00", "12:00 PM"},  {"7:45pm", "07:45 PM"},
      {"23:59", "11:59 PM"},   {"00:00", "12:00 AM"},     {"11:59", "11:59 AM"},  {" 9:15 ", "09:15 AM"},
      {"9:15 am", "09:15 AM"}, {"12:30 aM", "12:30 AM"},  {"09:05\tPm", "09:05 PM"},
      // Unchanged:
      {"24:00", "24:00"},      {"9:5", "9:5"},            {"13:05 PM", "13:05 PM"}, {"0:30 AM", "0:30 AM"},
      {"12:60", "12:60"},      {"123:45", "123:45"},      {"9:15 pmx", "9:15 pmx"}, {"", ""},
      {"noon", "noon"},        {"9:150", "9:150"},        {" 24:00 ", " 24:00 "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StringExtension::to12HourTime(in), out) << '"' << in << '"';
}

TEST(DateExtension, FormattedDateIsDayMonthYear) {
  EXPECT_EQ(DateExtension::getFormattedDate(DateTime(2024, 3, 5)), "05/03/2024");
  EXPECT_EQ(DateExtension::getFormattedDate(DateTime(1999, 12, 31, 23, 59)), "31/12/1999");
  // Day and month are padded to two digits, but the year is written without padding.
  EXPECT_EQ(DateExtension::getFormattedDate(DateTime::utc(999, 1, 9)), "09/01/999");
}

TEST(Validators, DateValidatorChecksInOrder) {
  // The checks run in the order format, year, month, day, and the first one to fail gives the
  // message. 01/13/0999 is wrong in year and month and reports the year; 99/99/2024 reports the
  // month. For the day, 2000 is a leap year because 400 divides it, while 1900 is not.
  const std::string format = "Invalid date format. Use dd/mm/yyyy";
  const std::string year = "Invalid year. Year should be between 1000 and 9999";
  const std::string month = "Invalid month. Month should be between 1 and 12";
  const std::string day = "Invalid day for the given month and year";
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", "Please enter a date"},
      {"29/02/2024", std::nullopt}, {"29/02/2000", std::nullopt}, {"1/1/2024", std::nullopt},
      {"31/12/9999", std::nullopt},
      {"29/02/2023", day},          {"29/02/1900", day},          {"31/04/2024", day},
      {"0/1/2024", day},            {"32/01/2024", day},
      {"1/13/2024", month},         {"1/0/2024", month},          {"99/99/2024", month},
      {"01/01/0999", year},         {"01/13/0999", year},
      {"1-1-2024", format},         {"1/1/24", format},           {"001/1/2024", format},
      {"1/1/20245", format},        {" 1/1/2024", format},        {"1/1/2024\n", format},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(Validators::dateValidator(in), expected) << '"' << in << '"';
}

TEST(Validators, EmailValidator) {
  // The domain needs no dot, so user@localhost passes, but a dot must have a label on both sides:
  // "user@.com", "user@example." and "exa..mple" fail. An underscore is allowed before the @ and
  // refused after it.
  const std::string message = "Please enter a valid email";
  for (const char* valid : {"user@example.com", "user@localhost", "o'brien@mail.ie", "a.b+c@x-y.co.uk",
                            "!#$%&'*+/=?^_`{|}~-@d", "a@b.c"}) {
    EXPECT_EQ(Validators::validateEmail(valid), std::nullopt) << valid;
  }
  for (const char* invalid : {"", "user name@example.com", "a@b@c.com", "@example.com", "user@", "user@.com",
                              "user@example.", "user@exa..mple", "user@exa_mple.com", "usér@example.com",
                              "user@example.com ", "plain"}) {
    EXPECT_EQ(Validators::validateEmail(invalid), message) << invalid;
  }
}

}  // namespace
