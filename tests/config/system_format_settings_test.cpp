// The regional settings read from a locale, and the date pickers' display format made from
// them: both must write a date exactly as the settings' own formatting does.
#include "config/system_format_settings.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// The separators each locale is expected to yield.
struct LocaleCase {
  const char* locale;
  char date_separator;
  char decimal_separator;
};

// Names the cases in test listings (instead of their raw bytes).
void PrintTo(const LocaleCase& c, std::ostream* os) {
  *os << c.locale;
}

class SettingsFromLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(SettingsFromLocale, WriteDatesAsTheLocaleDoes) {
  const QLocale locale(GetParam().locale);
  // The settings derived from the locale are what is under test.
  const FormatSettings fs = FormatSettingsFromLocale(locale);
  EXPECT_EQ(fs.DateSeparator, GetParam().date_separator) << fs.ShortDateFormat;
  EXPECT_EQ(fs.DecimalSeparator, GetParam().decimal_separator);
  // The dates cover a one-digit month, a year's last day, and a one-digit day, so short and padded
  // formats differ.
  for (const QDate& date : {QDate(2003, 1, 20), QDate(1999, 12, 31), QDate(2024, 2, 9)}) {
    const TDateTime value = EncodeDate(date.year(), date.month(), date.day());
    // The settings' own short format must write exactly what QLocale's short format writes.
    EXPECT_EQ(FormatDateTime(fs.ShortDateFormat, value, fs),
              locale.toString(date, QLocale::ShortFormat).toStdString())
        << fs.ShortDateFormat;
    TDateTime back = 0;
    // What was written must parse back to the same value.
    ASSERT_TRUE(TryStrToDate(FormatDateTime(fs.ShortDateFormat, value, fs), back, fs, 2024));
    EXPECT_EQ(back, value);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, SettingsFromLocale,
                         testing::Values(LocaleCase{"es_CO", '/', ','},
                                         LocaleCase{"es_ES", '/', ','},
                                         LocaleCase{"en_US", '/', '.'},
                                         LocaleCase{"de_DE", '.', ','},
                                         LocaleCase{"sv_SE", '-', ','}));

// QLocale::c() yields a numeric day/month/year format with '/'.
TEST(SettingsFromLocale, NeutralLocaleGivesNumericDates) {
  const FormatSettings fs = FormatSettingsFromLocale(QLocale::c());
  EXPECT_EQ(fs.ShortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(fs.DateSeparator, '/');
}

struct PickerCase {
  const char* format;
  char separator;
};

void PrintTo(const PickerCase& c, std::ostream* os) {
  *os << c.format << " with " << c.separator;
}

class PickerFormat : public testing::TestWithParam<PickerCase> {};

TEST_P(PickerFormat, ShowsTheDateAsTheSettingsWriteIt) {
  FormatSettings fs;
  fs.ShortDateFormat = GetParam().format;
  fs.DateSeparator = GetParam().separator;
  // The Qt display pattern the date pickers use, built from the format and the separator.
  const QString qt = QtShortDateFormat(fs);
  for (const QDate& date : {QDate(2003, 1, 20), QDate(2026, 12, 9)}) {
    // Qt's text must match FormatDateTime's for each format. That includes "dd/MM/yyyy" with '.',
    // where the separator and the format's own character differ.
    EXPECT_EQ(
        date.toString(qt).toStdString(),
        FormatDateTime(fs.ShortDateFormat, EncodeDate(date.year(), date.month(), date.day()), fs))
        << qt.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PickerFormat,
                         testing::Values(PickerCase{"dd/MM/yyyy", '/'}, PickerCase{"d/MM/yy", '/'},
                                         PickerCase{"M/d/yyyy", '/'}, PickerCase{"yyyy-MM-dd", '-'},
                                         PickerCase{"dd/MM/yyyy", '.'}, PickerCase{"d/M/y", '/'}));

}  // namespace
